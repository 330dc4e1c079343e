/*
 * Checks the reference-counted value objects by themselves, with no host session. The tests cover
 * operations of the wrong type, key order, array bounds and the refusal of cycles. Values are
 * driven through the common ExtIntPtr, so a call that does not fit a value's type still compiles
 * and has to fail at run time. Reference counts read at the end of two tests show whether a
 * container still holds something.
 */
#include "ext_int_values.h"

#include <gtest/gtest.h>

namespace lumapage {
namespace {

TEST(ExtIntValuesTest, OperationsOfAnotherTypeFailAndChangeNothing) {
  ExtIntPtr number = MakeGraphicsObject<ExtIntNumber>(2.5);
  EXPECT_FALSE(number->SetString("x"));
  EXPECT_FALSE(number->SetBool(true));
  EXPECT_FALSE(number->SetCount(3));
  EXPECT_FALSE(number->SetProperty("k", number));
  EXPECT_FALSE(number->AppendElement(nullptr));
  EXPECT_FALSE(number->GetKeys());
  EXPECT_FALSE(number->GetCount());
  EXPECT_EQ(number->GetNumber(), 2.5);
  EXPECT_TRUE(number->SetNumber(-1));
  EXPECT_EQ(number->GetNumber(), -1);
  EXPECT_FALSE(MakeGraphicsObject<ExtIntUndefined>()->SetNumber(1));
}

TEST(ExtIntValuesTest, DictionaryKeysComeInAscendingOrder) {
  ExtIntPtr object = MakeGraphicsObject<ExtIntDictionary>();
  // The key "a" comes twice: the second store succeeds and the key is still listed once.
  for (const char* key : {"b", "a", "c", "a"})
    EXPECT_TRUE(object->SetProperty(key, MakeGraphicsObject<ExtIntBool>(true)));
  EXPECT_EQ(object->GetKeys(), (std::vector<KXString>{"a", "b", "c"}));
  EXPECT_TRUE(object->GetProperty("a"));
  EXPECT_FALSE(object->GetProperty("z"));
}

TEST(ExtIntValuesTest, ArraysHaveEmptyElementsAndBoundedIndices) {
  ExtIntPtr array = MakeGraphicsObject<ExtIntArray>(2);
  ExtIntPtr value = MakeGraphicsObject<ExtIntString>(KXString("v"));
  EXPECT_EQ(array->GetCount(), 2u);
  EXPECT_FALSE(array->GetElement(0));
  // A count of 2 allows indices 0 and 1. SetElement does not grow the array; AppendElement does.
  EXPECT_FALSE(array->SetElement(2, value));
  EXPECT_TRUE(array->SetElement(1, value));
  EXPECT_EQ(array->GetElement(1), value);
  EXPECT_TRUE(array->AppendElement(value));
  EXPECT_EQ(array->GetCount(), 3u);
  // The value sits at indices 1 and 2, so both references must go.
  EXPECT_TRUE(array->SetCount(1));
  EXPECT_FALSE(array->GetElement(1));
  EXPECT_EQ(value->GetRefCount(), 1);  // dropped by the array as it shrank
}

// A value that held itself, directly or through others, could never be released or written out.
TEST(ExtIntValuesTest, AContainerIsNeverStoredInsideItself) {
  ExtIntPtr outer = MakeGraphicsObject<ExtIntDictionary>();
  ExtIntPtr middle = MakeGraphicsObject<ExtIntArray>(1);
  ExtIntPtr inner = MakeGraphicsObject<ExtIntDictionary>();
  ASSERT_TRUE(outer->SetProperty("m", middle));
  ASSERT_TRUE(middle->SetElement(0, inner));
  EXPECT_FALSE(outer->SetProperty("self", outer));
  EXPECT_FALSE(middle->AppendElement(middle));
  // This cycle runs through middle, so comparing a container with the new value alone would miss
  // it.
  EXPECT_FALSE(inner->SetProperty("up", outer));
  EXPECT_FALSE(middle->SetElement(0, outer));
  EXPECT_EQ(outer->GetKeys(), (std::vector<KXString>{"m"}));
  EXPECT_EQ(middle->GetElement(0), inner);
  // The same value twice, side by side, is no cycle.
  EXPECT_TRUE(outer->SetProperty("again", inner));
  EXPECT_TRUE(middle->AppendElement(inner));
  // The refused stores must not have kept a reference to outer.
  EXPECT_EQ(outer->GetRefCount(), 1);
}

}  // namespace
}  // namespace lumapage
