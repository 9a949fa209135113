// Takes the place of Python with the tool or the opener, and of a program that the tool has built.
// It records each start, and names its role on both streams.
//
//   a build of KIND (dll, fast or full)  copies the file STAND_IN_KIND, if any, to the output, and
//                                        exits with STAND_IN_BUILD_EXIT
//   anything else asked of Python        exits with 40, but not while the file STAND_IN_HOLD exists
//   a built program                      exits with 50

#include <algorithm>
#include <vector>

#include "support/windows/console.h"
#include "tests/launchers/helpers/record.h"

int wmain(int argc, wchar_t** argv) {
  using namespace orvik;
  const std::vector<std::wstring> words(argv, argv + argc);
  const auto find = [&](const wchar_t* word) { return std::ranges::find(words, word); };
  const auto has = [&](const wchar_t* word) { return find(word) != words.end(); };
  const auto play = [](const std::wstring& role) {
    record(role);
    write_output(narrow(role) + " out\n");
    write_error(narrow(role) + " err\n");
  };

  if (!has(L"-S")) {
    play(L"program");
    return 50;
  }
  if (!has(L"--no-cache")) {
    while (is_file(environment_variable(L"STAND_IN_HOLD"))) Sleep(10);
    play(L"python");
    return 40;
  }
  const std::wstring kind = has(L"--dll") ? L"dll" : has(L"--no-fast") ? L"full" : L"fast";
  play(L"build " + kind);
  const std::wstring artefact = environment_variable((L"STAND_IN_" + kind).c_str());
  CopyFileW(artefact.c_str(), find(L"-o")[1].c_str(), FALSE);
  return _wtoi(environment_variable(L"STAND_IN_BUILD_EXIT").c_str());
}
