/*
 * Checks KivSpscQueue, a fixed-capacity queue. push returns false when the queue is full, and pop
 * returns false when it is empty. Items come out in the order they were pushed, and a popped slot
 * keeps no reference to its item's shared text. Between one producer thread and one consumer
 * thread, every item arrives whole and in order.
 */
#include "processor/KivSpscQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
    // Pairs a reference-counted string with a number, so the tests can watch sharing and check
    // that both fields arrive together.
    struct Item
    {
        juce::String text;
        int number = 0;
    };

    TEST (SpscQueue, HoldsExactlyItsCapacityInOrder)
    {
        KivSpscQueue<int, 3> queue;
        int value = -1;

        EXPECT_FALSE (queue.pop (value));

        // Nine items pass through a capacity of three.
        for (int round = 0; round < 3; ++round) // the indices wrap around the storage
        {
            EXPECT_TRUE (queue.push (10 * round + 1));
            EXPECT_TRUE (queue.push (10 * round + 2));
            EXPECT_TRUE (queue.push (10 * round + 3));
            // A fourth push fails while the queue is full, so 99 never comes out of any pop.
            EXPECT_FALSE (queue.push (99));

            for (int k = 1; k <= 3; ++k)
            {
                ASSERT_TRUE (queue.pop (value));
                EXPECT_EQ (value, 10 * round + k);
            }

            EXPECT_FALSE (queue.pop (value));
        }
    }

    TEST (SpscQueue, AnEmptiedSlotNoLongerSharesTheItemsText)
    {
        KivSpscQueue<Item, 1> queue;
        const juce::String text ("volumepad05");

        ASSERT_TRUE (queue.push ({ text, 1 }));
        // The count is 2: the local string and the queued item share one text buffer.
        EXPECT_EQ (text.getReferenceCount(), 2) << "the queue shares the text, it does not copy it";

        {
            Item popped;
            ASSERT_TRUE (queue.pop (popped));
            EXPECT_EQ (popped.text, text);
        }

        // The count is back to 1 once popped is destroyed, so the emptied slot holds no reference.
        EXPECT_EQ (text.getReferenceCount(), 1) << "the consumer released it";
    }

    TEST (SpscQueue, ItemsCrossBetweenTwoThreadsCompleteAndInOrder)
    {
        constexpr int count = 100000;
        // With 64 slots for 100000 items, the producer often finds the queue full and must retry.
        KivSpscQueue<Item, 64> queue;

        std::thread producer ([&queue]
        {
            for (int i = 0; i < count; ++i)
            {
                const Item item { juce::String (i), i };

                while (! queue.push (item))
                    std::this_thread::yield();
            }
        });

        int expected = 0;
        bool intact = true;
        Item item;

        while (expected < count)
        {
            if (! queue.pop (item))
            {
                std::this_thread::yield();
                continue;
            }

            // A single flag collects the result, so a broken run reports one failure rather than
            // one per item.
            intact = intact && item.number == expected && item.text.getIntValue() == expected;
            ++expected;
        }

        producer.join();
        EXPECT_TRUE (intact);
        EXPECT_FALSE (queue.pop (item));
    }
}
