// What the runtime shares unseen: a box once its block is over and no closure has it, and short
// texts, however they were made.
#include "program.h"

static Val read_captured(void* env, Val* args) { return *((Val**)env)[0]; }

static Val closure_over(Val* box) {
  Val* env[1] = {box};
  return rt_fn_new(read_captured, env, 1, "read", 0);
}

// Small enough to be inlined into itself.
static Val sum_down(Val p0) {
  Val* l_n = rt_box_new(p0);
  if (!rt_truth(*l_n)) return *l_n;
  Val* l_rest = rt_box_new(sum_down(rt_sub(*l_n, I(1))));
  return rt_add(*l_n, *l_rest);
}

static Val make_reader(Val p0) {
  Val* l_n = rt_box_new(p0);
  return closure_over(l_n);
}

static void fail(Val p0) {
  Val* l_message = rt_box_new(p0);
  rt_throw("Error", l_message->s);
}

// Every other turn captures its variable, and one that did not lends its box to the next.
static Val turns(void* env, Val* args) {
  Val* l_readers = rt_box_new(rt_arr_of(2, make_reader(S("a")), make_reader(S("b"))));
  Val* previous = NULL;
  int reused = 0;
  for (int i = 0; i < 6; i++) {
    Val* l_outer = rt_box_new(I(i));
    for (int j = 0; j < 2; j++) {
      Val* l_inner = rt_box_new(sum_down(I(100)));
      *l_outer = rt_add(*l_outer, *l_inner);
    }
    if (i % 2) rt_arrappend(*l_readers, closure_over(l_outer));
    reused += l_outer == previous;
    previous = l_outer;
  }
  Val* l_seen = rt_box_new(rt_arr_of(0));
  SHOW_ERROR(fail(S("left by a jump")));
  for (int i = 0; i < l_readers->a->n; i++) {
    rt_arrappend(*l_seen, rt_call(rt_index(*l_readers, I(i)), 0, 0));
  }
  SHOW(*l_seen, I(reused));
  return v_null();
}

int main(int argc, char** argv) {
  rt_args_init(argc, argv);
  // expect: Error: left by a jump
  // expect: [['a', 'b', 10101, 10103, 10105], 3]
  turns(0, 0);
  // expect: Error: left by a jump
  // expect: [['a', 'b', 10101, 10103, 10105], 3]
  rt_thread_join(rt_thread_spawn(FUNCTION(turns, 0)));

  // Far more short strings than are remembered for sharing, so that their hashes collide.
  Val numbers = rt_dict_new();
  for (int i = 0; i < 300000; i++) rt_dict_set(numbers, rt_add(S("n"), rt_tostr(I(i))), I(i));
  SHOW(rt_len(numbers), rt_getattr(numbers, "n123456"));  // expect: [300000, 123456]

  // A key written as a literal and an equal one made as the program runs find each other's entries,
  // in a dict large enough to be hashed.
  Val animals = rt_dict_of(8, S("ant"), I(1), S("bee"), I(2), S("cat"), I(3), S("dog"), I(4),
                           S("eel"), I(5), S("fox"), I(6), S("gnu"), I(7), S("hen"), I(8));
  rt_dict_set(animals, rt_add(S("o"), S("wl")), I(9));
  SHOW(rt_dict_get(animals, rt_lower(S("GNU"))), rt_dict_get(animals, S("owl")));  // expect: [7, 9]

  // Numbers that differ only far above their lowest bits, and negative ones, each keep a text of
  // their own, and one met again gets the text that it got before.
  const int64_t kNumbers[] = {
      7, 7 + (1 << 17), 7 + ((int64_t)1 << 32), 7 + ((int64_t)1 << 33), -7, INT64_MIN, INT64_MAX};
  const int kCount = sizeof kNumbers / sizeof *kNumbers;
  Val first = rt_arr_of(0), again = rt_arr_of(0);
  int same = 0;
  for (int i = 0; i < kCount; i++) rt_arrappend(first, rt_tostr(I(kNumbers[i])));
  for (int i = 0; i < kCount; i++) {
    rt_arrappend(again, rt_tostr(I(kNumbers[i])));
    same += rt_index(again, I(i)).s == rt_index(first, I(i)).s;
  }
  // expect: [['7', '131079', '4294967303', '8589934599']]
  SHOW(rt_slice(again, I(0), I(4), v_null()));
  // expect: [['-7', '-9223372036854775808', '9223372036854775807'], 7]
  SHOW(rt_slice(again, I(4), v_null(), v_null()), I(same));

  // Changing the case of a short text makes no new copy of the result, nor of one character.
  Val lowered = rt_lower(S("Word")), raised = rt_upper(S("word"));
  SHOW(lowered, I(lowered.s == rt_lower(S("WORD")).s));  // expect: ['word', 1]
  SHOW(raised, I(raised.s == rt_upper(S("WoRd")).s));    // expect: ['WORD', 1]
  Val letter = rt_lower(rt_index(S("aBc"), I(1)));
  // expect: ['b', 1, 'é']
  SHOW(letter, I(letter.s == rt_index(S("abc"), I(1)).s), rt_upper(S("é")));
  return 0;
}
