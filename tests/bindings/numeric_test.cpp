#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bindings/numeric/orvikai.h"

namespace orvik {
namespace {

using Array = std::unique_ptr<oa_array, decltype([](oa_array* a) { oa_free(a); })>;
using Shape = std::vector<int64_t>;
using Values = std::vector<double>;

Array make(const Shape& shape, const Values& values) {
  return Array(oa_from_buffer(values.data(), shape.size(), shape.data()));
}

// Takes over the result of an operation, and holds it to a shape and to its values.
void expect_array(oa_array* result, const Shape& shape, const Values& values) {
  const Array owner(result);
  ASSERT_NE(result, nullptr);
  Shape actual;
  for (int32_t i = 0; i < oa_ndim(result); ++i) actual.push_back(oa_shape_at(result, i));
  EXPECT_EQ(actual, shape);
  EXPECT_THAT(Values(oa_data_ptr(result), oa_data_ptr(result) + oa_size(result)),
              testing::Pointwise(testing::DoubleEq(), values));
}

TEST(Numeric, MakesAndReshapesArrays) {
  expect_array(oa_zeros(2, Shape{1, 2}.data()), {1, 2}, {0, 0});
  expect_array(oa_ones(1, Shape{3}.data()), {3}, {1, 1, 1});
  const Array a = make({2, 3}, {1, 2, 3, 4, 5, 6});
  expect_array(oa_copy(a.get()), {2, 3}, {1, 2, 3, 4, 5, 6});
  expect_array(oa_reshape(a.get(), 3, Shape{3, 1, 2}.data()), {3, 1, 2}, {1, 2, 3, 4, 5, 6});
  expect_array(oa_transpose2d(a.get()), {3, 2}, {1, 4, 2, 5, 3, 6});
}

TEST(Numeric, RefusesShapesThatAreEmptyOrTooLarge) {
  const Array a = make({6}, {1, 2, 3, 4, 5, 6});
  // The last two have 0 and 6 elements if their product is allowed to wrap round.
  for (const Shape& shape : {Shape{}, Shape{2, 0}, Shape{-2, -3}, Shape{1LL << 61},
                             Shape{1LL << 32, 1LL << 32}, Shape{0x5555555555555556, 9}}) {
    EXPECT_EQ(oa_ones(shape.size(), shape.data()), nullptr);
    EXPECT_EQ(oa_reshape(a.get(), shape.size(), shape.data()), nullptr);
  }
  EXPECT_EQ(oa_reshape(a.get(), 2, Shape{4, 2}.data()), nullptr);
#ifdef _WIN32  // The sanitizers end a program that asks for this much.
  EXPECT_EQ(oa_ones(1, Shape{1LL << 55}.data()), nullptr);
#endif
}

TEST(Numeric, ReachesOnlyTheElementsInsideTheShape) {
  const Array a = make({2, 1, 3}, {1, 2, 3, 4, 5, 6});
  oa_set(a.get(), Shape{1, 0, 1}.data(), 9);
  EXPECT_EQ(oa_get(a.get(), Shape{1, 0, 2}.data()), 6);
  for (const Shape& index : {Shape{0, 0, 3}, Shape{0, 1, 0}, Shape{2, 0, 0}, Shape{1, 0, -1}}) {
    oa_set(a.get(), index.data(), 7);
    EXPECT_EQ(oa_get(a.get(), index.data()), 0);
  }
  expect_array(oa_copy(a.get()), {2, 1, 3}, {1, 2, 3, 4, 9, 6});
  EXPECT_EQ(oa_shape_at(a.get(), 3), 0);
  EXPECT_EQ(oa_shape_at(a.get(), -1), 0);
}

TEST(Numeric, ComputesElementByElement) {
  const Array a = make({1, 2}, {4, 9}), twos = make({2, 1}, {2, 2});
  const Values by_operation[] = {{6, 11}, {2, 7}, {8, 18}, {2, 4.5}};
  for (int32_t code = 0; code < 4; ++code) {
    expect_array(oa_elem(a.get(), twos.get(), code), {1, 2}, by_operation[code]);
    expect_array(oa_scalar(a.get(), 2, code), {1, 2}, by_operation[code]);
  }

  const Array x = make({1}, {0.5});
  const double sigmoid = 0.6224593312018546;
  const double by_function[] = {std::exp(0.5),  std::log(0.5), std::tanh(0.5),
                                std::sqrt(0.5), 0.5,           sigmoid};
  for (int32_t code = 0; code < 6; ++code) {
    expect_array(oa_apply(x.get(), code), {1}, {by_function[code]});
  }
  expect_array(oa_apply(x.get(), -1), {1}, {sigmoid});
  expect_array(oa_apply(make({2}, {-0.5, NAN}).get(), 4), {2}, {0, 0});
}

TEST(Numeric, ComputesWithMatrices) {
  const Array a = make({2, 3}, {1, 2, 3, 4, 5, 6}), b = make({3, 2}, {7, 8, 9, 10, 11, 12});
  expect_array(oa_matmul(a.get(), b.get()), {2, 2}, {58, 64, 139, 154});
  const Array powers = make({1, 5}, {1e4, 1e3, 100, 10, 1});
  expect_array(oa_matmul(powers.get(), make({5, 2}, {1, 6, 2, 7, 3, 8, 4, 9, 5, 0}).get()), {1, 2},
               {12345, 67890});
  expect_array(oa_add_bias(b.get(), make({1, 2}, {10, 20}).get()), {3, 2},
               {17, 28, 19, 30, 21, 32});
  expect_array(oa_sum_axis0(a.get()), {1, 3}, {5, 7, 9});
  EXPECT_EQ(oa_sum(a.get()), 21);

  // In any other order, some of the ones survive.
  const Array lossy = make({1, 7}, {1e100, 1, 1, 1, 1, -1e100, 2});
  expect_array(oa_matmul(lossy.get(), Array(oa_ones(2, Shape{7, 1}.data())).get()), {1, 1}, {2});
  EXPECT_EQ(oa_sum(lossy.get()), 2);
}

TEST(Numeric, AnswersNullForArgumentsThatDoNotSuit) {
  const Array a = make({2, 3}, Values(6)), row = make({1, 2}, Values(2));
  const Array flat = make({3}, Values(3));
  const int64_t one = 1;
  EXPECT_THAT(
      (std::vector{oa_elem(a.get(), row.get(), 0), oa_matmul(a.get(), a.get()),
                   oa_matmul(a.get(), flat.get()), oa_add_bias(a.get(), row.get()),
                   oa_add_bias(a.get(), a.get()), oa_transpose2d(flat.get()),
                   oa_sum_axis0(flat.get()), oa_zeros(1, nullptr), oa_from_buffer(nullptr, 1, &one),
                   oa_copy(nullptr), oa_reshape(nullptr, 1, &one), oa_elem(a.get(), nullptr, 0),
                   oa_scalar(nullptr, 1, 0), oa_apply(nullptr, 0), oa_matmul(nullptr, a.get())}),
      testing::Each(nullptr));
  oa_set(nullptr, &one, 1);
  oa_free(nullptr);
  EXPECT_EQ(oa_data_ptr(nullptr), nullptr);
  EXPECT_EQ(oa_ndim(nullptr) + oa_size(nullptr) + oa_sum(nullptr) + oa_get(a.get(), nullptr), 0);
}

// The values are those of xorshift64 and the Box-Muller transform, worked out in Python.
TEST(Numeric, RepeatsItsRandomArraysForASeed) {
  const int64_t two = 2;
  const Values first = {-0.01318339413185754, 0.5068103319387633};
  expect_array(oa_rand_uniform(1, &two, -1, 3), {2}, first);
  EXPECT_EQ(oa_seed_rng(0), 0x0123456789ABCDEFu);
  expect_array(oa_rand_uniform(1, &two, -1, 3), {2}, first);

  // The first draw after this seed is too small to take the logarithm of.
  EXPECT_EQ(oa_seed_rng(0x29C5A5F8F573FBBF), 0x29C5A5F8F573FBBFu);
  expect_array(oa_randn(1, &two), {2}, {-5.445519541197194, -1.8184028390813918});
}

}  // namespace
}  // namespace orvik
