// Files and folders, under names that no ANSI code page holds.
#include "program.h"

int main(int argc, char** argv) {
  rt_args_init(argc, argv);
  const Val folder = S("文件夹😀"), first = S("文件夹😀/甲.txt"), second = S("文件夹😀\\乙.txt");
  SHOW(rt_fileexists(folder), rt_filelist(folder), rt_filesize(first));  // expect: [False, [], 0]
  rt_filemkdir(folder);
  SHOW(rt_filemkdir(folder), rt_fileexists(folder));  // expect: [True, True]

  rt_filewrite(first, S("\xEF\xBB\xBF一\n二\r\n"));
  SHOW(rt_fileread(first), rt_filesize(first));  // expect: ['一\n二\r\n', 12]
  rt_filewrite(second, rt_arr_of(1, I(12)));
  rt_filemv(second, first);
  SHOW(rt_filelist(folder), rt_fileread(first));  // expect: [['甲.txt'], '[12]']

  rt_filewritebytes(first, rt_arr_of(4, I(65), F(66.9), S("z"), I(255)));
  SHOW(rt_fileread(first), rt_filesize(first));  // expect: ['AB', 4]
  rt_filewritebytes(first, rt_arr_of(0));
  SHOW(rt_fileread(first), rt_filesize(first));  // expect: ['', 0]
  return 0;
}
