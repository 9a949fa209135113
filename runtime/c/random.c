// Pseudo-random values, from one SplitMix64 generator that all threads share. The C library's rand
// would not do: on Windows it has 15 bits, and every thread starts its own sequence from one seed.
#include <time.h>

#include "runtime/c/internal.h"

static volatile int32_t g_rt_lock_random;
static uint64_t g_rt_random_state;
static volatile int32_t g_rt_seeded;

static uint64_t random_bits(void) {
  rt_spin_lock(&g_rt_lock_random);
  uint64_t bits = g_rt_random_state += 0x9E3779B97F4A7C15u;
  rt_spin_unlock(&g_rt_lock_random);
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
  return bits ^ (bits >> 31);
}

uint64_t rt_random_below(uint64_t bound) {
  if (bound == 0) return random_bits();
  const uint64_t surplus = (0 - bound) % bound;  // these draws would favour the small results
  uint64_t bits = random_bits();
  while (bits < surplus) bits = random_bits();
  return bits % bound;
}

void rt_seed(Val n) {
  const uint32_t seed = (uint32_t)rt_as_int(n);
  rt_spin_lock(&g_rt_lock_random);
  g_rt_random_state = seed;
  g_rt_seeded = 1;
  rt_spin_unlock(&g_rt_lock_random);
}

static void seed_from_time_once(void) {
  if (!g_rt_seeded && os_compare_and_swap(&g_rt_seeded, 0, 1)) rt_seed(v_int(time(NULL)));
}

Val rt_randi(Val lo, Val hi) {
  seed_from_time_once();
  const int64_t a = rt_as_int(lo), b = rt_as_int(hi);
  const uint64_t least = a < b ? a : b, greatest = a < b ? b : a;
  return v_int((int64_t)(least + rt_random_below(greatest - least + 1)));
}

Val rt_randstr(Val length) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  seed_from_time_once();
  const int64_t size = rt_as_int(length);
  if (size > INT32_MAX) rt_out_of_memory();
  Val text = rt_string_new(size > 0 ? (size_t)size : 0);
  for (int64_t i = 0; i < size; i++) text.s[i] = kAlphabet[rt_random_below(sizeof kAlphabet - 1)];
  return text;
}
