#!/usr/bin/env python3
"""Shows that check_questions.py rejects each kind of broken question.

Run: python3 -m unittest assets/questions/test_check_questions.py  (or run the file)
Each case breaks one thing in a copy of the shipped bank and expects the
matching problem line.
"""

import copy
import json
import os
import unittest

import check_questions as cq

HERE = os.path.dirname(os.path.abspath(__file__))
ZWNJ = "\u200c"


def load_bank():
    with open(os.path.join(HERE, "questions.json"), encoding="utf-8") as f:
        return json.load(f)


def first_of(doc, topic):
    return next(q for q in doc["questions"] if q["topic"] == topic)


def set_key(key, value):
    def change(doc):
        doc["questions"][0][key] = value

    return change


def edit_text(key, func, topic="ریاضی"):
    def change(doc):
        q = first_of(doc, topic)
        q[key] = func(q[key])

    return change


def edit_option(func, topic="ریاضی"):
    def change(doc):
        q = first_of(doc, topic)
        q["options"][(q["answer"] + 1) % 4] = func(q["options"][(q["answer"] + 1) % 4])

    return change


def drop_key(key):
    def change(doc):
        del doc["questions"][0][key]

    return change


def duplicate_id(doc):
    doc["questions"][1]["id"] = doc["questions"][0]["id"]


def duplicate_option(doc):
    q = doc["questions"][0]
    wrong = (q["answer"] + 1) % 4
    other = (q["answer"] + 2) % 4
    q["options"][other] = q["options"][wrong]


def duplicate_text(doc):
    doc["questions"][1]["text"] = doc["questions"][0]["text"]


def hint_leaks_option(doc):
    q = next(q for q in doc["questions"] if q["topic"] == "تاریخ" and len(q["options"][q["answer"]]) > 3)
    q["hint"] = "پاسخ " + q["options"][q["answer"]] + " است."


def hint_leaks_number(doc):
    q = next(
        q
        for q in doc["questions"]
        if q["topic"] == "ریاضی" and cq.PERSIAN_DIGIT_RUN.fullmatch(q["options"][q["answer"]])
        and q["options"][q["answer"]] not in q["text"]
    )
    q["hint"] = "پاسخ " + q["options"][q["answer"]] + " است."


def too_few_in_topic(doc):
    keep = [q for q in doc["questions"] if q["topic"] != "ورزشی"]
    keep += [q for q in doc["questions"] if q["topic"] == "ورزشی"][: cq.MIN_PER_TOPIC - 1]
    doc["questions"] = keep


def new_id(doc):
    return max(q["id"] for q in doc["questions"]) + 1


def reworded_copy(doc):
    q = copy.deepcopy(first_of(doc, "تاریخ"))
    q["id"] = new_id(doc)
    q["text"] = q["text"].replace("کدام", "چه", 1) if "کدام" in q["text"] else "به نظر شما " + q["text"]
    q["options"] = q["options"][1:] + q["options"][:1]
    q["answer"] = (q["answer"] - 1) % 4
    doc["questions"].append(q)


def same_number_other_words(doc):
    q = copy.deepcopy(first_of(doc, "ریاضی"))
    q["id"] = new_id(doc)
    q["topic"] = "علمی"
    q["text"] = "یک عدد سه‌رقمی دلخواه بنویسید؛ کدام گزینه همان است؟"
    q["options"] = ["۱۰۲۴", "۵۱۲", "۲۰۴۸", "۱۰۰۰"]
    q["answer"] = 0
    q["hint"] = "عددی زوج است."
    twin = copy.deepcopy(q)
    twin["id"] = q["id"] + 1
    twin["topic"] = "فناوریوتکنولوژی"
    twin["text"] = "یک کیلوبایت دودویی چند بایت است؟"
    twin["options"] = ["۵۱۲", "۱۰۰۰", "۱۰۲۴", "۲۰۴۸"]
    twin["answer"] = 2
    doc["questions"] += [q, twin]


def right_answer_always_longest(doc):
    for q in doc["questions"]:
        if q["topic"] == "جغرافیا":
            q["options"][q["answer"]] = (q["options"][q["answer"]] + " بزرگ و مشهور")[: cq.MAX_OPTION]


def index_three_never(doc):
    for q in doc["questions"]:
        if q["topic"] == "علمی" and q["answer"] == 3:
            q["options"][2], q["options"][3] = q["options"][3], q["options"][2]
            q["answer"] = 2


def all_easy(doc):
    for q in doc["questions"]:
        if q["topic"] == "آشپزی":
            q["difficulty"] = 1


def answers_in_one_slot(doc):
    for q in doc["questions"]:
        if q["topic"] == "جغرافیا":
            right = q["options"][q["answer"]]
            q["options"] = [right] + [o for o in q["options"] if o != right]
            q["answer"] = 0


CASES = [
    # (name, change, expected fragment of a problem line)
    ("Arabic yeh", edit_text("text", lambda t: t + " ي"), "Arabic yeh"),
    ("Arabic kaf", edit_text("hint", lambda t: "ك" + t), "Arabic kaf"),
    ("alef maksura", edit_option(lambda t: t + "ى"), "alef maksura"),
    ("Latin digit in text", edit_text("text", lambda t: t + " 5"), "Latin digit"),
    ("Latin digit in English topic", edit_text("text", lambda t: t + " 5", "زبانانگلیسی"), "Latin digit"),
    ("Arabic-Indic digit", edit_option(lambda t: t + "\u0665"), "Arabic-Indic digit"),
    ("Latin letter in history", edit_text("hint", lambda t: t + " abc", "تاریخ"), "Latin letter"),
    ("detached mi", edit_text("hint", lambda t: "این می شود. " + t), "detached"),
    ("ZWNJ beside space", edit_text("text", lambda t: t.replace(" ", ZWNJ + " ", 1)), "U+200C next to"),
    ("ZWNJ after non-joining letter", edit_text("hint", lambda t: "چهار" + ZWNJ + "پنجم " + t), "superfluous U+200C"),
    ("doubled ZWNJ", edit_text("text", lambda t: "کتاب" + ZWNJ * 2 + "ها " + t), "doubled U+200C"),
    ("trailing space", edit_text("text", lambda t: t + " "), "trailing white space"),
    ("double space", edit_text("hint", lambda t: t.replace(" ", "  ", 1)), "double space"),
    ("text too long", edit_text("text", lambda t: t + " و" * 70), "limit 120"),
    ("option too long", edit_option(lambda t: t + " ب" * 30), "limit 40"),
    ("topic with ZWNJ", set_key("topic", "فناوری" + ZWNJ + "وتکنولوژی"), "not one of the allowed"),
    ("topic with space", set_key("topic", "زبان انگلیسی"), "not one of the allowed"),
    ("religious topic", set_key("topic", "مذهبی"), "not one of the allowed"),
    ("difficulty 0", set_key("difficulty", 0), '"difficulty" must be'),
    ("difficulty 4", set_key("difficulty", 4), '"difficulty" must be'),
    ("difficulty as bool", set_key("difficulty", True), '"difficulty" must be'),
    ("difficulty as text", set_key("difficulty", "2"), '"difficulty" must be'),
    ("answer out of range", set_key("answer", 4), '"answer" must be'),
    ("answer negative", set_key("answer", -1), '"answer" must be'),
    ("three options", set_key("options", ["۱", "۲", "۳"]), "exactly 4"),
    ("empty option", edit_option(lambda t: " "), "non-empty string"),
    ("duplicate options", duplicate_option, "not distinct"),
    ("empty hint", set_key("hint", ""), '"hint" must be'),
    ("zero id", set_key("id", 0), "positive integer"),
    ("id as text", set_key("id", "7"), "positive integer"),
    ("duplicate id", duplicate_id, "duplicate id"),
    ("duplicate text", duplicate_text, "same text"),
    ("missing key", drop_key("hint"), "missing keys"),
    ("unknown key", set_key("difficulty_level", 2), "unknown keys"),
    ("hint names the answer", hint_leaks_option, "gives the answer away"),
    ("hint names the number", hint_leaks_number, "gives the answer away"),
    ("topic under the minimum", too_few_in_topic, f"at least {cq.MIN_PER_TOPIC} needed"),
    ("reworded copy", reworded_copy, "near-duplicate of question"),
    ("same distinct number, other words", same_number_other_words, "the same number answers it"),
    ("right answer the longest by far", right_answer_always_longest, "length gives it away"),
    ("an index never right", index_three_never, "right answer at index 3"),
    ("all of the above", edit_option(lambda t: "همهٔ موارد"), "not an answer of the question's kind"),
    ("none of them", edit_option(lambda t: "هیچ‌کدام"), "not an answer of the question's kind"),
    ("unmarked negation", set_key("text", "کدام شهر در ایران نیست؟"), "is not marked"),
    ("detached plural", edit_text("text", lambda t: "کتاب ها " + t), 'detached suffix "ها"'),
    ("detached superlative", edit_text("hint", lambda t: "بزرگ ترین " + t), 'detached suffix "ترین"'),
    ("no mix of difficulty", all_easy, "at difficulty 2"),
    ("answer always first", answers_in_one_slot, "right answer at index 0"),
]


class CheckerTest(unittest.TestCase):
    def test_shipped_bank_passes(self):
        problems, questions = cq.check(load_bank())
        self.assertEqual(problems, [])
        self.assertGreaterEqual(len(questions), 20 * len(cq.TOPICS))

    def test_each_fault_is_reported(self):
        base = load_bank()
        for name, change, fragment in CASES:
            with self.subTest(name):
                doc = copy.deepcopy(base)
                change(doc)
                problems, _ = cq.check(doc)
                self.assertTrue(
                    any(fragment in p for p in problems),
                    f"{name}: expected a problem containing {fragment!r}, got {problems}",
                )

    def test_wrong_top_level(self):
        for doc, fragment in [
            ([], "not a JSON object"),
            ({"version": 2, "questions": []}, '"version" must be 1'),
            ({"version": 1}, '"questions" is not a list'),
            ({"version": 1, "questions": [], "extra": 1}, "unknown keys"),
        ]:
            with self.subTest(fragment):
                problems, _ = cq.check(doc)
                self.assertTrue(any(fragment in p for p in problems), problems)

    def test_honest_look_alikes_pass(self):
        # A marked negation, a ZWNJ-joined suffix, and two different questions that share a small-number answer.
        doc = copy.deepcopy(load_bank())
        q = first_of(doc, "جغرافیا")
        q["text"] = "کدام شهر در ایران «نیست»؟"
        problems, _ = cq.check(doc)
        self.assertFalse([p for p in problems if f"id {q['id']}:" in p], problems)
        self.assertEqual(cq.text_problems("کتاب‌ها و بزرگ‌ترین شهرها", "تاریخ", True), [])
        a = {"id": 1, "text": "عنکبوت چند پا دارد؟", "options": ["۶", "۴", "۱۰", "۸"], "answer": 3}
        b = {"id": 2, "text": "هشت‌ضلعی چند ضلع دارد؟", "options": ["۶", "۴", "۱۰", "۸"], "answer": 3}
        self.assertEqual(cq.near_duplicates([a, b]), [])

    def test_hint_may_repeat_what_the_question_says(self):
        doc = copy.deepcopy(load_bank())
        q = first_of(doc, "ریاضی")
        q["text"] = "از دو عدد ۵ و ۸ کدام فرد است؟"
        q["options"] = ["۸", "۵", "۹", "۱"]
        q["answer"] = 1
        q["hint"] = "پاسخ یکی از دو عدد ۵ و ۸ است."
        problems, _ = cq.check(doc)
        self.assertEqual([p for p in problems if f"id {q['id']}:" in p], [])


if __name__ == "__main__":
    unittest.main()
