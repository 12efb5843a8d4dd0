// The bell, the eraser, the message that waits for a key, and the key reader.
#include <string>

#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

class Widgets : public UiTest {
  protected:
    static int cell_width() { return textwidth("\xdb"); }
};

TEST_F(Widgets, BeepWritesTheBellByteAndRingsTheBackend) {
    ::testing::internal::CaptureStdout();
    beep();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\a");
    EXPECT_EQ(keys->bells(), 1);
}

TEST_F(Widgets, EraseWipesNCellsAndLeavesWhite) {
    const int cell = cell_width();
    ASSERT_GT(cell, 0);
    fill(0, 100, 639, 100 + 2, 9);
    setcolor(2);
    erase(10, 100, 3);
    EXPECT_EQ(count_colour(10, 100, 10 + 3 * cell - 1, 102, 9), 0);
    EXPECT_EQ(count_colour(10 + 3 * cell, 100, 10 + 3 * cell, 102, 9), 3);
    EXPECT_EQ(count_colour(9, 100, 9, 102, 9), 3);
    EXPECT_EQ(getcolor(), 15);
}

// Wipes max(len + 1, 40) cells before the key and len cells after it.
TEST_F(Widgets, MessageErasesFortyCellsThenItsLength) {
    const int cell = cell_width();
    const int x = 10, y = 200;
    fill(0, y, 639, y + 2, 9);
    bool checked = false;
    keys->on_each_key([&](int) {
        checked = true;
        EXPECT_EQ(count_colour(x + 39 * cell, y, x + 40 * cell - 1, y + 2, 9), 0);
        EXPECT_EQ(count_colour(x + 40 * cell, y, x + 40 * cell, y + 2, 9), 3);
        EXPECT_GT(count_colour(x, y - 2, x + 10 * cell, y + 12, 15), 0) << "text shown";
        fill(0, y, 639, y + 2, 9);
    });
    keys->type({'k'});
    msg(x, y, "0123456789");
    EXPECT_TRUE(checked);
    EXPECT_EQ(count_colour(x, y, x + 10 * cell - 1, y + 2, 9), 0);
    EXPECT_EQ(count_colour(x + 10 * cell, y, x + 10 * cell, y + 2, 9), 3);
}

TEST_F(Widgets, LongMessageErasesOneCellMoreThanItsLength) {
    const int cell = cell_width();
    const std::string text(45, 'i');
    fill(0, 300, 639, 302, 9);
    keys->on_each_key([&](int) {
        EXPECT_EQ(count_colour(46 * cell - 1, 300, 46 * cell - 1, 302, 9), 0);
        EXPECT_EQ(count_colour(46 * cell, 300, 46 * cell, 302, 9), 3);
    });
    keys->type({' '});
    msg(0, 300, text.c_str());
}

TEST_F(Widgets, MessageReadsOneByteAndLeavesAnExtendedKeysSecondQueued) {
    keys->type({0, 59, 'z'});
    msg(0, 0, "Press a key");
    EXPECT_EQ(platform::read_key(), 59);
    EXPECT_EQ(platform::read_key(), 'z');
}

TEST_F(Widgets, GetkeysTellsExtendedKeysApart) {
    keys->type({0, 72, 'a', 27, 0, 59, 200});
    struct Read {
        int code;
        int extended;
    };
    const Read expected[] = {{72, 1}, {'a', 0}, {27, 0}, {59, 1}, {200, 0}};
    for (const Read& r : expected) {
        char extended = 5;
        const char code = getkeys(&extended);
        EXPECT_EQ(static_cast<unsigned char>(code), r.code);
        EXPECT_EQ(extended, r.extended);
    }
}

TEST(NewItem, GivesAnEmptyUnlinkedItem) {
    stritem* item = new_item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->stri[0], '\0');
    EXPECT_EQ(item->next, nullptr);
    delete item;
}

} // namespace
