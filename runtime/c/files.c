// The built-ins for files and folders.
#include "runtime/c/internal.h"

static const char kByteOrderMark[] = "\xEF\xBB\xBF";

FILE* rt_fopen_utf8(const char* path, const char* mode) {
  FILE* file = os_open(path, mode);
  return file ? file : fopen(path, mode);
}

// The text ends at the file's first zero byte.
Val rt_fileread(Val path) {
  FILE* file = rt_fopen_utf8(rt_text_of(&path), "rb");
  const int64_t size = file ? os_file_size(file) : -1;
  if (size < 0) rt_abort("fileread: 无法打开文件");
  // A size of INT32_MAX or more is refused as if memory had run out, so the byte added for the
  // final zero cannot overflow.
  char* bytes = size < INT32_MAX ? malloc((size_t)size + 1) : NULL;
  if (!bytes) rt_abort("fileread: 内存不足");
  // The zero goes after the bytes that were really read, which may be fewer than the size taken
  // above.
  bytes[fread(bytes, 1, (size_t)size, file)] = '\0';
  if (ferror(file)) rt_abort("fileread: 无法打开文件");
  fclose(file);

  const size_t mark_size = sizeof kByteOrderMark - 1;
  // strncmp stops at a zero byte, so a file shorter than the mark is compared within its own
  // bytes.
  const Val text = v_str(strncmp(bytes, kByteOrderMark, mark_size) ? bytes : bytes + mark_size);
  free(bytes);
  return text;
}

// Frees the buffer of `content`. Opening with "wb" empties an existing file, so after a failed
// write its old text is gone.
static Val write_file(Val path, TextBuf* content, const char* complaint) {
  FILE* file = rt_fopen_utf8(rt_text_of(&path), "wb");
  const size_t size = (size_t)content->len;
  if (!file) rt_abort(complaint);
  setvbuf(file, NULL, _IONBF, 0);  // not every C library reports a failure to empty its buffer
  const bool written = size == 0 || fwrite(content->buf, 1, size, file) == size;
  // fclose comes first in the test so that the file is closed even when fwrite fell short.
  if (fclose(file) != 0 || !written) rt_abort(complaint);
  free(content->buf);
  return v_bool(true);
}

Val rt_filewrite(Val path, Val v) {
  TextBuf content;
  rt_sb_init(&content);
  rt_sb_put_value(&content, v);
  return write_file(path, &content, "filewrite: 无法写入文件");
}

// Every value is checked before the file is touched.
Val rt_filewritebytes(Val path, Val bytes) {
  if (bytes.t != V_ARR) rt_abort("filewritebytes: 第二个参数必须是整数数组");
  TextBuf content;
  rt_sb_init(&content);
  for (int64_t i = 0; bytes.a && i < bytes.a->n; i++) {
    const Val* element = bytes.a->items + i;
    // An element that is neither an int nor a float, such as a string or a bool, is written as 0.
    const int64_t byte = element->t == V_INT || element->t == V_FLOAT ? rt_as_int(*element) : 0;
    if (byte < 0 || byte > UINT8_MAX) rt_abort("filewritebytes: 字节值必须在 0..255");
    rt_sb_putc(&content, (int)byte);
  }
  return write_file(path, &content, "filewritebytes: 无法写入文件");
}

Val rt_filemv(Val source, Val target) {
  const OsResult result = os_move(rt_text_of(&source), rt_text_of(&target));
  if (result == kOsBadPath) rt_abort("filemv: 路径无效");
  if (result == kOsFailed) rt_abort("filemv: 移动/重命名失败");
  return v_bool(true);
}

Val rt_fileexists(Val path) { return v_bool(os_exists(rt_text_of(&path))); }

// 0 stands for an empty file, a missing one and one whose size cannot be told; rt_fileexists tells
// the first two apart.
Val rt_filesize(Val path) {
  FILE* file = rt_fopen_utf8(rt_text_of(&path), "rb");
  if (!file) return v_int(0);
  const int64_t size = os_file_size(file);
  fclose(file);
  return v_int(size < 0 ? 0 : size);
}

Val rt_filemkdir(Val path) {
  const OsResult result = os_make_folder(rt_text_of(&path));
  if (result == kOsBadPath) rt_abort("filemkdir: 路径无效");
  if (result == kOsFailed) rt_abort("filemkdir: 创建目录失败");
  return v_bool(true);
}

// `names` is the array that rt_filelist passes through os_visit_folder as an untyped pointer.
static void collect_entry(void* names, const char* name) {
  if (!rt_same_name(name, ".") && !rt_same_name(name, "..")) rt_arr_push(names, v_str(name));
}

// A folder that cannot be read has no entries.
Val rt_filelist(Val folder) {
  enum { kExpectedEntries = 16 };
  const Val names = rt_array_new(kExpectedEntries);
  if (os_visit_folder(rt_text_of(&folder), collect_entry, names.a) == kOsBadPath) {
    rt_abort("filelist: 路径无效");
  }
  return names;
}
