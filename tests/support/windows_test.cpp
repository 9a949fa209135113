/*
 * Runs the Windows helpers against the real system: command lines go through the system's own
 * parser, files are written to the current folder, and child processes are started through
 * cmd.exe. Failures are provoked too, with a locked file, unreadable memory and a missing program.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include "support/quoting.h"
#include "support/windows/files.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik {
namespace {

TEST(Quoting, WindowsReadsBackWhatWasQuoted) {
  for (const std::wstring argument :
       {L"", L"a b", L"\"", LR"(C:\a b\)", LR"(a\\"b)", LR"(\\host\share)", L"中\t文"}) {
    // The words on both sides show that the argument neither splits nor swallows its neighbour, as
    // a trailing backslash could by escaping the closing quote.
    const std::wstring line = L"program " + quote_argument(argument) + L" next";
    int count = 0;
    const Owned<wchar_t**, LocalFree> words(CommandLineToArgvW(line.c_str(), &count));
    ASSERT_EQ(count, 3) << narrow(line);
    EXPECT_EQ(words.get()[1], argument);
  }
}

TEST(Files, RoundTripUnderAChineseName) {
  // Text mode would alter \r\n and could stop at 0x1A, so both must survive unchanged.
  const std::string bytes = std::string(100'000, '\0') + "\r\n\x1A";
  ASSERT_TRUE(write_file(widen("文件😀"), bytes));
  EXPECT_EQ(read_file(L"文件😀"), bytes);
  EXPECT_EQ(read_file(L"missing"), std::nullopt);
  EXPECT_FALSE(write_file(L"missing\\file", bytes));
}

TEST(Files, OnlyAnUnfinishedFileIsDeleted) {
  // The page is reserved but not accessible, so writing from it fails only after the file has been
  // opened.
  const auto* page = static_cast<char*>(VirtualAlloc(nullptr, 1, MEM_RESERVE, PAGE_NOACCESS));
  const std::string_view unreadable(page, 1);
  ASSERT_TRUE(write_file(L"out", "old"));

  // Sharing for reading only makes opening the file for writing fail, so the old content must
  // remain.
  Handle reader =
      own_file(CreateFileW(L"out", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, {}));
  EXPECT_FALSE(write_file(L"out", "new"));
  reader = Handle();
  EXPECT_EQ(read_file(L"out"), "old");

  EXPECT_FALSE(write_file(L"out", unreadable));
  EXPECT_FALSE(is_file(L"out"));
}

TEST(Paths, TheRootOfADriveStaysTheRoot) {
  EXPECT_EQ(full_path(LR"(C:/a/../b)"), LR"(C:\b)");
  EXPECT_EQ(folder_of(LR"(C:\b)"), LR"(C:\)");
  EXPECT_EQ(join_path(LR"(C:\)", L"b"), LR"(C:\b)");
}

TEST(Process, GivesTheExitCodeOrTheReason) {
  // 300 does not fit in a byte, so a shortened exit code would show.
  EXPECT_EQ(run_process({.line = L"cmd.exe /c exit 300"}), 300u);
  EXPECT_EQ(run_process({.line = L"cmd.exe", .program = L"missing.exe"}), std::nullopt);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Process, ReadsALongVariableWhole) {
  const std::wstring value(5000, L'值');
  SetEnvironmentVariableW(L"ORVIK_TEST_VALUE", value.c_str());
  EXPECT_EQ(environment_variable(L"ORVIK_TEST_VALUE"), value);
}

}  // namespace
}  // namespace orvik
