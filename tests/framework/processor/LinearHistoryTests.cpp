// The undo history's bookkeeping on its own: stepping back and forward, recording after a step
// back drops what lay ahead, and a full history lets its oldest entry go.
#include "framework/processor/LinearHistory.h"

#include <gtest/gtest.h>

namespace
{

TEST(LinearHistory, StepsBackAndForwardAndForgetsWhatLayAheadOfANewEntry)
{
    ambient::LinearHistory<int> history(100);
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.position(), -1);
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.canGoForward());

    for (int i = 1; i <= 3; ++i)
        history.record(i);
    EXPECT_EQ(history.size(), 3);
    EXPECT_EQ(history.current(), 3);
    EXPECT_EQ(history.back(), 2);
    EXPECT_EQ(history.back(), 1);
    EXPECT_FALSE(history.canGoBack());
    EXPECT_EQ(history.forward(), 2);
    EXPECT_TRUE(history.canGoForward());

    history.record(9); // after 2: the 3 ahead is gone
    EXPECT_EQ(history.size(), 3);
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.back(), 2);
    EXPECT_EQ(history.first(), 1);

    history.clear();
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.size(), 0);
}

TEST(LinearHistory, AFullHistoryLetsItsOldestEntryGo)
{
    ambient::LinearHistory<int> history(3);
    for (int i = 1; i <= 5; ++i)
        history.record(i);
    EXPECT_EQ(history.size(), 3);
    EXPECT_EQ(history.position(), 2);
    EXPECT_EQ(history.first(), 3);
    EXPECT_EQ(history.back(), 4);
    EXPECT_EQ(history.back(), 3);
    EXPECT_FALSE(history.canGoBack());
}

} // namespace
