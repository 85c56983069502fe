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
    keep += [q for q in doc["questions"] if q["topic"] == "ورزشی"][:19]
    doc["questions"] = keep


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
    ("topic under 20", too_few_in_topic, "at least 20 needed"),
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

    def test_hint_may_repeat_what_the_question_says(self):
        doc = copy.deepcopy(load_bank())
        q = first_of(doc, "ریاضی")
        q["text"] = "از دو عدد ۵ و ۸ کدام فرد است؟"
        q["options"] = ["۸", "۵", "۹", "۱"]
        q["answer"] = 1
        q["hint"] = "پاسخ یکی از دو عدد ۵ و ۸ است."
        problems, _ = cq.check(doc)
        self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main()
