// The recording's file format: what is written reads back the same, and no broken line crashes the reader; it
// stops at the first bad line with that line's number, keeping the lines before it.
#include "game/record/recording_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tarkamon::record {
namespace {

// A valid header without its line end, which callers add themselves. The non-ASCII names and the
// appearance entry give the round trip something to lose.
std::string Header() {
  RecordingHeader h;
  h.UserId = "me";
  h.DisplayName = "من";
  h.Opponent.UserID = "op";
  h.Opponent.DisplayName = "حریف";
  h.Opponent.Appearance = {{"flag", "flag_2"}};
  h.StartedAt = "2025-01-02T03:04:05Z";
  return HeaderLine(h);
}

// Any dir other than "in" becomes Out, so this helper can't produce an unknown direction; the
// broken lines below are spelled out by hand.
std::string Line(double t, const char* dir, const std::string& text) {
  return MessageLine({t, std::string(dir) == "in" ? Direction::In : Direction::Out, text});
}

TEST(RecordingFormat, WhatIsWrittenReadsBackTheSame) {
  // The last message holds a real line end and isn't JSON. It has to be escaped when written, or
  // it would split into two lines of the file, and the reader must not try to parse a message's
  // text.
  const std::string text =
      Header() + "\n" + Line(0, "in", R"({"type":"game_started","data":{}})") + "\n" +
      Line(1.25, "out", "{\"type\":\"answer_question\",\"data\":{\"id\":3,\"selected_option\":\"ب\\\"\"}}") + "\n" +
      Line(2.5, "in", "not json at all\n\twith a line end") + "\n";
  const Recording r = ReadRecording(text);
  ASSERT_FALSE(r.Fault) << r.Fault->Reason;
  EXPECT_EQ(r.Header.UserId, "me");
  EXPECT_EQ(r.Header.Opponent.DisplayName, "حریف");
  EXPECT_EQ(r.Header.Opponent.Appearance.at("flag"), "flag_2");
  ASSERT_EQ(r.Messages.size(), 3u);
  EXPECT_EQ(r.Messages[1].Dir, Direction::Out);
  EXPECT_DOUBLE_EQ(r.Messages[1].Time, 1.25);
  EXPECT_EQ(r.Messages[2].Text, "not json at all\n\twith a line end") << "a text is kept byte for byte";
}

TEST(RecordingFormat, ABrokenLineStopsTheReadingAtItsLineAndKeepsTheLinesBefore) {
  // Its time of 1 is the floor for what follows: the row with t 0.5 is broken only because it goes
  // back, and the rows with t 2 are in order, so their fault must come from something else.
  const std::string good = Line(1, "in", R"({"type":"hint","data":"x"})");
  struct Case {
    const char* what;
    std::string line;
  };
  // Most rows break one thing in an otherwise good message. The long text is one byte over
  // kMaxTextBytes, and the second header is a valid line that is a fault only because of where it
  // stands.
  const std::vector<Case> cases = {
      {"not JSON", "{\"t\":2,\"dir\":\"in\",\"text\""},
      {"a JSON array", "[1,2,3]"},
      {"a bare number", "42"},
      {"JSON null", "null"},
      {"no time", R"({"dir":"in","text":"{}"})"},
      {"a text time", R"({"t":"2","dir":"in","text":"{}"})"},
      {"a negative time", R"({"t":-1,"dir":"in","text":"{}"})"},
      {"a time going back", R"({"t":0.5,"dir":"in","text":"{}"})"},
      {"a huge time exponent", R"({"t":1e999,"dir":"in","text":"{}"})"},
      {"no direction", R"({"t":2,"text":"{}"})"},
      {"an unknown direction", R"({"t":2,"dir":"sideways","text":"{}"})"},
      {"a numeric direction", R"({"t":2,"dir":1,"text":"{}"})"},
      {"no text", R"({"t":2,"dir":"in"})"},
      {"an object for text", R"({"t":2,"dir":"in","text":{"type":"hint"}})"},
      {"a text over any message", R"({"t":2,"dir":"in","text":")" + std::string(kMaxTextBytes + 1, 'a') + "\"}"},
      {"invalid UTF-8", "{\"t\":2,\"dir\":\"in\",\"text\":\"\xff\xfe\"}"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']')},
      {"a second header", Header()},
      {"a NUL byte", std::string("{\"t\":2,\0\"dir\":\"in\",\"text\":\"{}\"}", 30)},
  };
  for (const Case& c : cases) {
    const std::string text = Header() + "\n" + good + "\n" + c.line + "\n" + Line(3, "in", "{}") + "\n";
    const Recording r = ReadRecording(text);
    ASSERT_TRUE(r.Fault) << c.what;
    EXPECT_EQ(r.Fault->Line, 3u) << c.what;
    EXPECT_FALSE(r.Fault->Reason.empty()) << c.what;
    ASSERT_EQ(r.Messages.size(), 1u) << c.what << ": the line before the fault is kept";
    EXPECT_EQ(r.Messages[0].Text, R"({"type":"hint","data":"x"})") << c.what;
  }
}

TEST(RecordingFormat, ABrokenHeaderOrFileIsAFaultAtItsFirstLine) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an empty file", ""},
      {"only line ends", "\n"},
      {"a message first", Line(0, "in", "{}") + "\n"},
      {"another format", R"({"kind":"tarkamon_recording","format":99,"user_id":"me","opponent":{}})"
                         "\n"},
      {"no player", R"({"kind":"tarkamon_recording","format":1,"opponent":{}})"
                    "\n"},
      {"no opponent", R"({"kind":"tarkamon_recording","format":1,"user_id":"me"})"
                      "\n"},
      {"an opponent of the wrong shape",
       R"({"kind":"tarkamon_recording","format":1,"user_id":"me","opponent":{"is_bot":"yes"}})"
       "\n"},
      {"an appearance of numbers",
       R"({"kind":"tarkamon_recording","format":1,"user_id":"me","opponent":{},"appearance":{"flag":1}})"
       "\n"},
  };
  for (const auto& [what, text] : cases) {
    const Recording r = ReadRecording(text);
    ASSERT_TRUE(r.Fault) << what;
    EXPECT_EQ(r.Fault->Line, 1u) << what;
    EXPECT_TRUE(r.Messages.empty()) << what;
  }
  // A path that can't be opened comes back as a fault too, not as an exception.
  EXPECT_TRUE(ReadRecordingFile("/nonexistent/dir/match.jsonl").Fault);
}

TEST(RecordingFormat, ACutOffRecordingPlaysUpToItsLastWholeLine) {
  const std::string whole =
      Header() + "\n" + Line(0, "in", R"({"type":"a"})") + "\n" + Line(1, "in", R"({"type":"b"})") + "\n";
  // Every cut inside the last message line: the first message stays, the cut line is the fault.
  const std::size_t lastStart = whole.rfind('\n', whole.size() - 2) + 1;
  // Starts one byte into the last line, since a cut exactly at lastStart leaves a whole, valid
  // recording with one message. Ends before the cut that drops just the final line end, because
  // the JSON of the last line would then be complete.
  for (std::size_t cut = lastStart + 1; cut < whole.size() - 1; ++cut) {
    const Recording r = ReadRecording(std::string_view(whole).substr(0, cut));
    ASSERT_TRUE(r.Fault) << "cut at " << cut;
    EXPECT_EQ(r.Fault->Line, 3u);
    ASSERT_EQ(r.Messages.size(), 1u) << "cut at " << cut;
  }
  EXPECT_FALSE(ReadRecording(whole).Fault);
  // An empty line inside the file is an edit, not the end.
  const Recording edited = ReadRecording(Header() + "\n\n" + Line(0, "in", "{}") + "\n");
  ASSERT_TRUE(edited.Fault);
  EXPECT_EQ(edited.Fault->Line, 2u);
}

}  // namespace
}  // namespace Tarkamon::record
