// Query checks for classes whose interfaces lie on several branches (where a
// queried pointer is not the address of the object's IInterface).
#pragma once

#include "Common/Base/Interfaces.h"

#include <gtest/gtest.h>

template <class I> void ExpectAnswer(const TRef<IInterface>& object)
{
    TRef<I> typed;
    ASSERT_TRUE(Supports(object, typed)) << "interface not answered";
    EXPECT_EQ(static_cast<IInterface*>(typed.get()), object.get());
    EXPECT_TRUE(QueryRef<IInterface>(typed) == object) << "the query leads back to the one IInterface";
}

// Every listed interface of the object is queryable and leads back to its
// one IInterface; the references the queries returned balance the count.
template <class... I> void ExpectAnswers(const TRef<IInterface>& object)
{
    const int32_t before = object->AddRef() - 1;
    object->Release();
    (ExpectAnswer<I>(object), ...);
    EXPECT_EQ(object->AddRef() - 1, before);
    object->Release();
}
