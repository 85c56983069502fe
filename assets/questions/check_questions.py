#!/usr/bin/env python3
"""Validates the question bank (questions.json).

Usage: check_questions.py [path]   (default: questions.json beside this script)
Prints one line per problem and exits 1 when there is any; prints a summary and
exits 0 otherwise. Python 3 standard library only.
"""

import difflib
import json
import os
import re
import sys
import unicodedata

TOPICS = (
    "ریاضی",
    "عمومی",
    "فناوریوتکنولوژی",
    "علمی",
    "بازیهایویدئویی",
    "آشپزی",
    "تاریخ",
    "جغرافیا",
    "سینماوتلویزیون",
    "زبانانگلیسی",
    "فرهنگوهنر",
    "ورزشی",
)
# Topics whose texts may carry Latin letters: English words, acronyms such as
# CPU or HTML, chemical symbols and units such as Au or pH. Everywhere else a
# Latin letter is a typo.
LATIN_TOPICS = {"زبانانگلیسی", "فناوریوتکنولوژی", "علمی"}

MIN_PER_TOPIC = 100
MIN_SHARE_PER_DIFFICULTY = 0.25  # "roughly a third each" with slack
# Each index 0-3 holds 15-35 % of a topic's right answers.
MIN_SHARE_PER_ANSWER_SLOT = 0.15
MAX_SHARE_PER_ANSWER_SLOT = 0.35
# An option is "longest by far" when it is at least this much longer than every other option, in both senses.
LONGEST_RATIO = 1.3
LONGEST_MARGIN = 4
# Of a topic's questions that have an option longest by far, the right answer may be that option in at most this
# share (it would be a quarter by chance), once there are enough such questions to judge.
MAX_LONGEST_RIGHT_SHARE = 0.4
MIN_LONGEST_CASES = 5
# Two questions with the same right answer ask the same thing when their texts are this similar (a ratio over
# words), or when they share this many options and their texts are at least loosely alike. Small numbers are the
# answers of many honest questions ("۴"), so a numeric answer counts only with all four options shared and a
# number of three digits or more ("۱۰۲۴" with 1000, 512, 2048 is the same question however it is worded).
NEAR_TEXT_RATIO = 0.8
NEAR_SHARED_OPTIONS = 3
NEAR_LOOSE_TEXT_RATIO = 0.4
NEAR_DISTINCT_NUMBER_DIGITS = 3
MAX_TEXT = 120
MAX_OPTION = 40
MAX_HINT = 120
OPTION_COUNT = 4
KEYS = {"id", "topic", "difficulty", "text", "options", "answer", "hint"}

ZWNJ = "\u200c"
# Letters that never join the next letter; a U+200C after them does nothing.
NON_JOINING = set("اآأإدذرزژوؤةءۀ")
ARABIC_FORMS = {
    "\u064a": "Arabic yeh (use U+06CC)",
    "\u0643": "Arabic kaf (use U+06A9)",
    "\u0649": "alef maksura (use U+06CC)",
}
LATIN_DIGITS = re.compile(r"[0-9]")
ARABIC_INDIC_DIGITS = re.compile("[\u0660-\u0669]")
PERSIAN_DIGIT_RUN = re.compile("[\u06f0-\u06f9]+")
LATIN_LETTER = re.compile(r"[A-Za-z]")
PERSIAN_LETTER = re.compile("[\u0621-\u064a\u067e\u0686\u0698\u06a9\u06af\u06cc]")
# "می"/"نمی" written as a separate word before a verb: Persian orthography joins it with U+200C.
DETACHED_MI = re.compile(r"(?:^|\s)ن?می\s")
# The plural and comparative suffixes written as words of their own ("کتاب ها", "بزرگ ترین"): joined with U+200C.
DETACHED_SUFFIX = re.compile(r"(?<=\S)\s(ها|های|هایی|هایش|ترین|تر)(?=[\s؟?.،:!»)]|$)")
# Options that are not answers of the question's kind.
FORBIDDEN_OPTIONS = ("همهٔ موارد", "همه موارد", "همه‌ی موارد", "هیچ‌کدام", "هیچکدام", "هیچ کدام")
# A question that asks for the false one must say so where the eye lands: the negative word inside « ».
NEGATIVE_WORDS = ("نیست", "نیستند", "نمی‌باشد", "نادرست", "غلط", "نبود", "نبوده", "ندارد", "نبوده‌است")
WORD = re.compile(r"[^\s؟?!.,،:؛«»()\[\]\"'\-]+")


def is_letter(ch):
    return ch == ZWNJ or unicodedata.category(ch).startswith(("L", "M"))


def normalise(s):
    return s.replace(ZWNJ, "").strip().casefold()


def contains_word(haystack, needle):
    """Whether needle occurs in haystack without a letter glued on either side."""
    start = haystack.find(needle)
    while start != -1:
        end = start + len(needle)
        before_ok = start == 0 or not is_letter(haystack[start - 1])
        after_ok = end == len(haystack) or not is_letter(haystack[end])
        if before_ok and after_ok:
            return True
        start = haystack.find(needle, start + 1)
    return False


def text_problems(value, topic, persian_required):
    """Problems of one player-facing string; empty list when it is fine."""
    out = []
    if value != value.strip():
        out.append("leading or trailing white space")
    if "  " in value:
        out.append("double space")
    if any(unicodedata.category(c) == "Cc" for c in value):
        out.append("control character")
    for ch, what in ARABIC_FORMS.items():
        if ch in value:
            out.append(f"contains {what}")
    if LATIN_DIGITS.search(value):
        out.append("Latin digit (write Persian digits U+06F0-U+06F9)")
    if ARABIC_INDIC_DIGITS.search(value):
        out.append("Arabic-Indic digit (write Persian digits U+06F0-U+06F9)")
    if topic not in LATIN_TOPICS and LATIN_LETTER.search(value):
        out.append("Latin letter outside the topics that allow it")
    if persian_required and not PERSIAN_LETTER.search(value):
        out.append("no Persian letter")
    if ZWNJ in value:
        if value.startswith(ZWNJ) or value.endswith(ZWNJ):
            out.append("U+200C at the start or end")
        if ZWNJ * 2 in value:
            out.append("doubled U+200C")
        for i, ch in enumerate(value):
            if ch != ZWNJ:
                continue
            neighbours = value[max(i - 1, 0) : i] + value[i + 1 : i + 2]
            if any(n.isspace() or n.isascii() for n in neighbours):
                out.append("U+200C next to a space or a Latin character")
                break
            if i > 0 and value[i - 1] in NON_JOINING:
                out.append(f"superfluous U+200C after {value[i - 1]!r}, a letter that never joins")
                break
    if DETACHED_MI.search(value):
        out.append('detached "می" (join it to the verb with U+200C)')
    m = DETACHED_SUFFIX.search(value)
    if m:
        out.append(f'detached suffix "{m.group(1)}" (join it to its word with U+200C)')
    return out


def words(value):
    return WORD.findall(value.replace(ZWNJ, ""))


def unmarked_negation(text):
    """The negative word of a question that asks for the false option, when it is not set apart in « »."""
    if "کدام" not in text:
        return None
    plain = re.sub(r"«[^»]*»", " ", text)
    for w in words(plain):
        if w in {n.replace(ZWNJ, "") for n in NEGATIVE_WORDS}:
            return w
    return None


def longest_by_far(options):
    """Index of the option that is far longer than every other, or None."""
    lengths = [len(o.strip()) for o in options]
    top = max(range(len(lengths)), key=lambda i: lengths[i])
    rest = max(l for i, l in enumerate(lengths) if i != top)
    if lengths[top] >= LONGEST_RATIO * rest and lengths[top] - rest >= LONGEST_MARGIN:
        return top
    return None


def near_duplicates(items):
    """Pairs (a, b, why) of questions that ask the same thing: same right answer with the same options, or with
    texts that differ by a few words."""
    out = []
    by_answer = {}
    for q in items:
        by_answer.setdefault(normalise(q["options"][q["answer"]]), []).append(q)
    for group in by_answer.values():
        for i, a in enumerate(group):
            for b in group[i + 1 :]:
                shared = len({normalise(o) for o in a["options"]} & {normalise(o) for o in b["options"]})
                ratio = difflib.SequenceMatcher(None, words(a["text"]), words(b["text"])).ratio()
                right = a["options"][a["answer"]].strip()
                if ratio >= NEAR_TEXT_RATIO:
                    out.append((a, b, f"same right answer and {ratio:.0%} the same words"))
                elif PERSIAN_DIGIT_RUN.fullmatch(right):
                    if shared == OPTION_COUNT and len(right) >= NEAR_DISTINCT_NUMBER_DIGITS:
                        out.append((a, b, "the same number answers it among the same four options"))
                elif shared >= NEAR_SHARED_OPTIONS and ratio >= NEAR_LOOSE_TEXT_RATIO:
                    out.append((a, b, f"same right answer, {shared} shared options and alike texts"))
    return out


def check(data, min_per_topic=MIN_PER_TOPIC):
    """Returns (problems, questions) for the decoded JSON document."""
    problems = []
    if not isinstance(data, dict):
        return ["top level is not a JSON object"], []
    extra = set(data) - {"version", "questions"}
    if extra:
        problems.append(f"top level: unknown keys {sorted(extra)}")
    if data.get("version") != 1 or isinstance(data.get("version"), bool):
        problems.append('top level: "version" must be 1')
    questions = data.get("questions")
    if not isinstance(questions, list):
        problems.append('top level: "questions" is not a list')
        return problems, []

    seen_ids = set()
    seen_texts = {}
    valid = []
    for index, item in enumerate(questions):
        where = f"question #{index}"
        if not isinstance(item, dict):
            problems.append(f"{where}: not a JSON object")
            continue
        qid = item.get("id")
        if isinstance(qid, int) and not isinstance(qid, bool):
            where = f"question id {qid}"
        before = len(problems)

        def bad(message):
            problems.append(f"{where}: {message}")

        missing = KEYS - set(item)
        extra = set(item) - KEYS
        if missing:
            bad(f"missing keys {sorted(missing)}")
        if extra:
            bad(f"unknown keys {sorted(extra)}")

        if not isinstance(qid, int) or isinstance(qid, bool) or qid <= 0:
            bad('"id" must be a positive integer')
        elif qid in seen_ids:
            bad("duplicate id")
        else:
            seen_ids.add(qid)

        topic = item.get("topic")
        if not isinstance(topic, str) or topic not in TOPICS:
            bad(f'"topic" {topic!r} is not one of the allowed stored topic words')
            topic = None

        difficulty = item.get("difficulty")
        if not isinstance(difficulty, int) or isinstance(difficulty, bool) or not 1 <= difficulty <= 3:
            bad('"difficulty" must be 1, 2 or 3')

        text = item.get("text")
        if not isinstance(text, str) or not text.strip():
            bad('"text" must be a non-empty string')
            text = None
        else:
            if len(text) > MAX_TEXT:
                bad(f'"text" is {len(text)} characters (limit {MAX_TEXT})')
            for p in text_problems(text, topic, persian_required=True):
                bad(f'"text": {p}')
            key = normalise(text)
            if key in seen_texts:
                bad(f"same text as question {seen_texts[key]}")
            else:
                seen_texts[key] = qid

        options = item.get("options")
        if not isinstance(options, list) or len(options) != OPTION_COUNT:
            bad(f'"options" must be a list of exactly {OPTION_COUNT} strings')
            options = None
        else:
            for n, option in enumerate(options):
                if not isinstance(option, str) or not option.strip():
                    bad(f"option {n} must be a non-empty string")
                    options = None
                    break
                if len(option) > MAX_OPTION:
                    bad(f"option {n} is {len(option)} characters (limit {MAX_OPTION})")
                # English options may be wholly Latin; elsewhere an option is Persian text.
                for p in text_problems(option, topic, persian_required=False):
                    bad(f"option {n}: {p}")
            if options is not None and len({normalise(o) for o in options}) != OPTION_COUNT:
                # The answer travels back to the server as the option's text.
                bad("options are not distinct")
            if options is not None:
                for n, option in enumerate(options):
                    if option.strip() in FORBIDDEN_OPTIONS:
                        bad(f'option {n}: "{option.strip()}" is not an answer of the question\'s kind')
        if text is not None:
            negative = unmarked_negation(text)
            if negative:
                bad(f'"text": asks for the false option but "{negative}" is not marked (write «{negative}»)')

        answer = item.get("answer")
        if not isinstance(answer, int) or isinstance(answer, bool) or not 0 <= answer < OPTION_COUNT:
            bad(f'"answer" must be an integer index 0..{OPTION_COUNT - 1}')
            answer = None

        hint = item.get("hint")
        if not isinstance(hint, str) or not hint.strip():
            bad('"hint" must be a non-empty string')
        else:
            if len(hint) > MAX_HINT:
                bad(f'"hint" is {len(hint)} characters (limit {MAX_HINT})')
            for p in text_problems(hint, topic, persian_required=True):
                bad(f'"hint": {p}')
            if options is not None and answer is not None:
                # Repeating what the question already says leaks nothing.
                right = options[answer].strip()
                asked = text or ""
                if PERSIAN_DIGIT_RUN.fullmatch(right):
                    if right in PERSIAN_DIGIT_RUN.findall(hint) and right not in PERSIAN_DIGIT_RUN.findall(asked):
                        bad('"hint" gives the answer away (contains the right number)')
                elif (
                    len(normalise(right)) >= 3
                    and contains_word(hint.casefold(), right.casefold())
                    and not contains_word(asked.casefold(), right.casefold())
                ):
                    bad('"hint" gives the answer away (contains the right option)')

        if len(problems) == before:
            valid.append(item)

    for a, b, why in near_duplicates(valid):
        problems.append(f"question id {b['id']}: near-duplicate of question {a['id']} ({why})")

    counts = {}
    for item in questions:
        if isinstance(item, dict) and item.get("topic") in TOPICS:
            counts.setdefault(item["topic"], []).append(item)
    for topic in TOPICS:
        items = counts.get(topic, [])
        if len(items) < min_per_topic:
            problems.append(f"topic {topic}: {len(items)} questions (at least {min_per_topic} needed)")
        if not items:
            continue
        for level in (1, 2, 3):
            n = sum(1 for i in items if i.get("difficulty") == level)
            if n < MIN_SHARE_PER_DIFFICULTY * len(items):
                problems.append(
                    f"topic {topic}: only {n} of {len(items)} questions at difficulty {level} "
                    f"(at least {MIN_SHARE_PER_DIFFICULTY:.0%})"
                )
        for slot in range(OPTION_COUNT):
            n = sum(1 for i in items if i.get("answer") == slot)
            if n > MAX_SHARE_PER_ANSWER_SLOT * len(items) or n < MIN_SHARE_PER_ANSWER_SLOT * len(items):
                problems.append(
                    f"topic {topic}: right answer at index {slot} in {n} of {len(items)} questions "
                    f"({MIN_SHARE_PER_ANSWER_SLOT:.0%} to {MAX_SHARE_PER_ANSWER_SLOT:.0%})"
                )
        judged = [q for q in items if q in valid]
        cases = [q for q in judged if longest_by_far(q["options"]) is not None]
        right = sum(1 for q in cases if longest_by_far(q["options"]) == q["answer"])
        if len(cases) >= MIN_LONGEST_CASES and right > MAX_LONGEST_RIGHT_SHARE * len(cases):
            problems.append(
                f"topic {topic}: the right answer is the option longest by far in {right} of the {len(cases)} "
                f"questions that have one (at most {MAX_LONGEST_RIGHT_SHARE:.0%}): length gives it away"
            )
    return problems, questions


def summary(questions):
    lines = [f"{len(questions)} questions"]
    lines.append("topic                 total   d1  d2  d3   answer index 0/1/2/3")
    for topic in TOPICS:
        items = [q for q in questions if q.get("topic") == topic]
        levels = [sum(1 for q in items if q.get("difficulty") == d) for d in (1, 2, 3)]
        slots = [sum(1 for q in items if q.get("answer") == s) for s in range(OPTION_COUNT)]
        lines.append(
            f"{topic:<20}  {len(items):>5}  {levels[0]:>3} {levels[1]:>3} {levels[2]:>3}   "
            + "/".join(str(s) for s in slots)
        )
    return "\n".join(lines)


def main(argv):
    path = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "questions.json")
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        print(f"{path}: cannot read: {e}", file=sys.stderr)
        return 1
    problems, questions = check(data)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{path}: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print(summary(questions))
    print(f"{path}: OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
