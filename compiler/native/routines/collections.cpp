// The list and dict routines.

#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {

// list_new()
void RoutineWriter::emit_rt_list_new() {
  constexpr Memory list = slot(0);
  enter(48);
  allocate(kListTag, kListSize);
  store(kRax, list);
  allocate(kRawTag, 0);
  code_.emit_mov_rr(kR10, kRax);
  load(kRax, list);
  store(kR10, {kRax, kListItems});
  set(kR10, 0);
  store(kR10, {kRax, kListLength});
  store(kR10, {kRax, kListCapacity});
  leave();
}

// The index is in rdx.
void RoutineWriter::check_index(Register length, Label out_of_range) {
  jump_if(kRdx, kJae, length, out_of_range);
  jump_if(kRdx, kJl, 0, out_of_range);
}

// list_get(list, index): the item. Of a string, that byte as a new string.
void RoutineWriter::emit_rt_list_get() {
  constexpr Memory byte = slot_below_saves(0);
  const Label string = label(), out_of_range = runtime_.not_found();
  enter_saving_rsi_rdi(48);
  load(kR10, {kRcx, kPayloadTag});
  jump_if(kR10, kJe, kStringTag, string);
  load(kR10, {kRcx, kListLength});
  check_index(kR10, out_of_range);
  load(kR10, {kRcx, kListItems});
  code_.emit_mov_load_idx(kRax, {kR10, kRdx, kWordSize});
  leave();

  place(string);
  call(Routine::kStrlen);
  check_index(kRax, out_of_range);
  code_.emit_movzx_load8_idx(kR10, {kRcx, kRdx});
  store(kR10, byte);
  allocate(kStringTag, 2);
  load(kR10, byte);
  code_.emit_mov_store8(kR10, {kRax});
  terminate_string({kRax, 1});
  leave();

  place(out_of_range);
  exit_with(ExitCode::kNotFound);
}

// list_store(list, index, value)
void RoutineWriter::emit_rt_list_store() {
  const Label out_of_range = label();
  enter_saving_rsi_rdi(48);
  load(kR10, {kRcx, kListLength});
  check_index(kR10, out_of_range);
  load(kR10, {kRcx, kListItems});
  code_.emit_mov_store_idx(kR8, {kR10, kRdx, kWordSize});
  leave();

  place(out_of_range);
  exit_with(ExitCode::kNotFound);
}

// list_append(list, value)
void RoutineWriter::emit_rt_list_append() {
  constexpr int kFirstCapacity = 4;
  constexpr Memory list = slot_below_saves(0), value = slot_below_saves(1);
  const Label large_enough = label(), has_room = label();
  enter_saving_rsi_rdi(48);
  store(kRcx, list);
  store(kRdx, value);
  load(kR10, {kRcx, kListLength});
  load(kR11, {kRcx, kListCapacity});
  jump_if(kR10, kJl, kR11, has_room);

  // Move the items to an array of twice the size.
  code_.emit_alu_rr(kAdd, kR11, kR11);
  jump_if(kR11, kJge, kFirstCapacity, large_enough);
  set(kR11, kFirstCapacity);
  place(large_enough);
  store(kR11, {kRcx, kListCapacity});
  set(kRcx, kWordSize);
  code_.emit_imul_rr(kRcx, kR11);
  allocate(kRawTag);
  load(kR10, list);
  load(kRsi, {kR10, kListItems});
  code_.emit_mov_rr(kRdi, kRax);
  load(kRcx, {kR10, kListLength});
  code_.emit_rep_movsq();
  store(kRax, {kR10, kListItems});

  place(has_room);
  load(kRcx, list);
  load(kRdx, value);
  load(kR10, {kRcx, kListLength});
  load(kR11, {kRcx, kListItems});
  code_.emit_mov_store_idx(kRdx, {kR11, kR10, kWordSize});
  add(kR10, 1);
  store(kR10, {kRcx, kListLength});
  leave();
}

// list_len(list)
void RoutineWriter::emit_rt_list_len() {
  enter(0);
  load(kRax, {kRcx, kListLength});
  leave();
}

// len(string, list or dict)
void RoutineWriter::emit_rt_len() {
  const Label string = label(), dict = label(), done = label();
  enter(48);
  load(kR10, {kRcx, kPayloadTag});
  jump_if(kR10, kJe, kStringTag, string);
  jump_if(kR10, kJe, kDictTag, dict);
  call(Routine::kListLen);
  code_.emit_jmp(done);
  place(string);
  call(Routine::kStrlen);
  code_.emit_jmp(done);
  place(dict);
  call(Routine::kDictLen);
  place(done);
  leave();
}

// dict_new()
void RoutineWriter::emit_rt_dict_new() {
  constexpr Memory dict = slot(0);
  enter(48);
  allocate(kDictTag, kDictSize);
  store(kRax, dict);
  for (const int field : {kDictKeys, kDictValues}) {
    call(Routine::kListNew);
    load(kR10, dict);
    store(kRax, {kR10, field});
  }
  load(kRax, dict);
  leave();
}

// Searches the dict in rcx for the key in rdx, and keeps both in their slots. When it finds the
// key, it goes on with the list of values in rcx and the key's index in rdx.
void RoutineWriter::find_key(Memory dict, Memory key, Label missing) {
  const Label next = label();
  store(kRcx, dict);
  store(kRdx, key);
  load(kRsi, {kRcx, kDictKeys});
  set(kRdi, -1);
  place(next);
  add(kRdi, 1);
  code_.emit_mov_rr(kRcx, kRsi);
  call(Routine::kListLen);
  jump_if(kRdi, kJae, kRax, missing);
  code_.emit_mov_rr(kRcx, kRsi);
  code_.emit_mov_rr(kRdx, kRdi);
  call(Routine::kListGet);
  code_.emit_mov_rr(kRcx, kRax);
  load(kRdx, key);
  call(Routine::kStrEq);
  jump_if_zero(kRax, next);
  load(kRcx, dict);
  load(kRcx, {kRcx, kDictValues});
  code_.emit_mov_rr(kRdx, kRdi);
}

// dict_get(dict, key)
void RoutineWriter::emit_rt_dict_get() {
  constexpr Memory dict = slot_below_saves(0), key = slot_below_saves(1);
  const Label missing = label();
  enter_saving_rsi_rdi(48);
  find_key(dict, key, missing);
  call(Routine::kListGet);
  leave();

  place(missing);
  exit_with(ExitCode::kNotFound);
}

// dict_store(dict, key, value)
void RoutineWriter::emit_rt_dict_store() {
  constexpr Memory dict = slot_below_saves(0), key = slot_below_saves(1);
  constexpr Memory value = slot_below_saves(2);
  const Label insert = label(), done = label();
  enter_saving_rsi_rdi(48);
  store(kR8, value);
  find_key(dict, key, insert);
  load(kR8, value);
  call(Routine::kListStore);
  code_.emit_jmp(done);

  place(insert);
  for (const auto& [field, item] : {std::pair(kDictKeys, key), std::pair(kDictValues, value)}) {
    load(kRcx, dict);
    load(kRcx, {kRcx, field});
    load(kRdx, item);
    call(Routine::kListAppend);
  }
  place(done);
  leave();
}

// dict_len(dict)
void RoutineWriter::emit_rt_dict_len() {
  enter(0);
  load(kRcx, {kRcx, kDictKeys});
  call(Routine::kListLen);
  leave();
}

}  // namespace orvik::native
