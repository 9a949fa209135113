// The bindings' handling of text, wherever a stream happens to be cut.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bindings/common/error_text.h"
#include "bindings/ipc/line_queue.h"
#include "bindings/socket/receiver.h"

namespace orvik::bindings {
namespace {

using testing::ElementsAre;

// Empty lines are dropped, one \r goes with the \n after it (b\r\r\n gives b\r), and the
// unfinished "open" is not given out. A line of exactly kMaxLineBytes passes, while a longer one
// is dropped whole and leaves c after it intact.
TEST(LineQueue, GivesTheSameLinesForPiecesOfAnySize) {
  const std::string longest(LineQueue::kMaxLineBytes, 'x');
  const std::string stream =
      "a\r\n\r\n\nb\r\r\n" + longest + "\r\n" + longest + "y\n" + longest + longest + "y\nc\nopen";
  for (const size_t size : {size_t{1}, size_t{8192}, stream.size()}) {
    LineQueue queue;
    int complaints = 0;
    for (size_t i = 0; i < stream.size(); i += size) {
      complaints += !queue.feed(std::string_view(stream).substr(i, size));
    }
    std::vector<std::string> lines;
    while (auto line = queue.take()) lines.push_back(*line == longest ? "longest" : *line);
    EXPECT_THAT(lines, ElementsAre("a", "b\r", "longest", "c")) << size;
    // An overlong line makes feed() return false once, however many pieces it spans. One call that
    // holds both such lines can still return false only once, hence 1 for the whole stream.
    EXPECT_EQ(complaints, size == stream.size() ? 1 : 2) << size;
  }
}

// The text after each piece, and the one after the end of the stream.
std::vector<std::string> texts_for(const std::vector<std::string>& pieces) {
  TextReceiver receiver;
  std::vector<std::string> texts;
  for (const std::string& piece : pieces) {
    receiver.received(piece.copy(receiver.prepare(piece.size()), piece.size()));
    texts.emplace_back(receiver.text().data());
  }
  // Room is asked for but nothing is received before ended(), which then gives out the bytes still
  // held back.
  receiver.prepare(1);
  receiver.ended();
  texts.emplace_back(receiver.text().data());
  return texts;
}

TEST(TextReceiver, HoldsBackOnlyAnUnfinishedCharacter) {
  EXPECT_THAT(texts_for({"a\xF0", "\x9F", "\x98", "\x80\xC3", "\xA9"}),
              ElementsAre("a", "", "", "😀", "é", ""));
  // Bytes that can't become a character are not waited for: \xE4 followed by z passes through at
  // once.
  EXPECT_THAT(texts_for({"\x80\xFF", "\xE4zz", "\xF0\xE4\xB8\xAD"}),
              ElementsAre("\x80\xFF", "\xE4zz", "\xF0中", ""));
  EXPECT_THAT(texts_for({"a\xE4\xB8"}), ElementsAre("a", "\xE4\xB8"));
}

TEST(ErrorText, IsCutBetweenCharacters) {
  // 中 takes three bytes and would end at kMaxBytes + 1, so it is dropped whole. é takes two and
  // fills the limit exactly, which leaves no room for the "!".
  const std::string start(ErrorText::kMaxBytes - 2, 'x');
  EXPECT_EQ(ErrorText::format("%s中文", start.c_str()).c_str(), start);
  EXPECT_EQ(ErrorText((start + "é!").c_str()).c_str(), start + "é");
}

TEST(LastError, IsNeverAMixtureOfTwoTexts) {
  // The lengths differ too, so one text with the length of the other also counts as a mixture.
  const std::string first(200, 'a'), second(100, 'b');
  LastError error;
  std::atomic<int> mixtures = 0;
  const auto set_and_read = [&](const std::string& text) {
    for (int i = 0; i < 50'000; ++i) {
      error.set(text.c_str());
      const std::string read = error.get();
      mixtures += read != first && read != second;
    }
  };
  std::thread other(set_and_read, first);
  set_and_read(second);
  other.join();
  EXPECT_EQ(mixtures, 0);
}

}  // namespace
}  // namespace orvik::bindings
