// The one-line editor, the real-number entry and the selector, driven by scripted keys.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

constexpr int Esc = 27, Bs = 8, Del = 127, Lf = 10, Ret = 13;
constexpr int free_text = 0, hand_back = 1, real = 2, integer = 4;

struct EditCase {
    const char* name;
    const char* initial;
    int mode;
    int maxlen;
    std::vector<int> keys;
    const char* text; // the edited text
    int special;      // the terminating code
    int bells;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

const EditCase edit_cases[] = {
    {"free_text_typed", "", free_text, 10, {'a', 'b', ' ', 'c', Ret}, "ab c", 0, 0},
    {"esc_is_a_character_in_free_text", "", free_text, 10, {Esc, Ret}, "\x1b", 0, 0},
    {"esc_refused_in_real_field", "", real, 7, {Esc, '1', Ret}, "1", 0, 1},
    {"esc_refused_in_integer_field", "", integer, 7, {Esc, Ret}, "", 0, 1},
    {"typing_stops_at_maxlen", "", free_text, 3, {'a', 'b', 'c', 'd', Ret}, "abc", 0, 1},
    {"initial_text_longer_than_maxlen",
     "1234.50",
     real,
     5,
     {'9', Bs, '9', Bs, Bs, '9', Ret},
     "12349",
     0,
     2},
    {"minus_only_first_real", "", real, 7, {'-', '1', '-', Ret}, "-1", 0, 1},
    {"minus_only_first_integer", "", integer, 7, {'-', '-', '5', Ret}, "-5", 0, 1},
    {"minus_refused_after_initial_text", "2", real, 7, {'-', Ret}, "2", 0, 1},
    {"second_typed_point_refused", "", real, 7, {'1', '.', '.', '5', Ret}, "1.5", 0, 1},
    {"point_accepted_again_after_deleting",
     "",
     real,
     7,
     {'1', '.', '5', Bs, Bs, '.', Ret},
     "1.",
     0,
     0},
    {"initial_point_does_not_block", "2.5", real, 7, {'.', Ret}, "2.5.", 0, 0},
    {"point_typed_after_initial_point_blocks", "2.5", real, 7, {'.', '.', Ret}, "2.5.", 0, 1},
    {"integer_refuses_point", "", integer, 7, {'1', '.', '2', Ret}, "12", 0, 1},
    {"real_and_integer_bits_give_real_rules",
     "",
     real | integer,
     7,
     {'1', '.', '5', Ret},
     "1.5",
     0,
     0},
    {"numeric_refuses_slash_letters_plus", "", real, 7, {'/', 'a', '+', ' ', '3', Ret}, "3", 0, 4},
    {"backspace_on_empty_rings", "", free_text, 7, {Bs, Ret}, "", 0, 1},
    {"backspace_empties_initial_text", "ab", free_text, 7, {Bs, Bs, Bs, Ret}, "", 0, 1},
    {"ctrl_backspace_does_nothing", "ab", free_text, 7, {Del, Ret}, "ab", 0, 0},
    {"control_and_extended_keys_ring_without_bit_1",
     "x",
     free_text,
     7,
     {1, Lf, 0, 72, 200, 0, 59, Ret},
     "x",
     0,
     5},
    {"bit_1_hands_back_an_extended_key", "", hand_back, 7, {'a', 0, 72}, "a", 72, 0},
    {"bit_1_hands_back_line_feed", "", hand_back | real, 7, {'5', Lf}, "5", Lf, 0},
    {"bit_1_hands_back_a_high_code", "", hand_back, 7, {200}, "", 200, 0},
    {"bit_1_return_gives_code_0", "q", hand_back, 7, {Ret}, "q", 0, 0},
};

class EditKeys : public UiTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeys, EditsTheTextAsTheKeyRulesSay) {
    const EditCase& c = GetParam();
    for (int k : c.keys)
        keys->type({k});
    char str[32] = {};
    std::strcpy(str, c.initial);
    char special = 99;

    w.inputgstr("P: ", 20, 400, str, c.mode, c.maxlen, &special);

    EXPECT_STREQ(str, c.text);
    EXPECT_EQ(static_cast<unsigned char>(special), c.special);
    EXPECT_EQ(keys->bells(), c.bells);
    EXPECT_EQ(keys->unread(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, EditKeys, ::testing::ValuesIn(edit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class EditPicture : public UiTest {
  protected:
    // Runs the editor with the prompt at (20, 400) and returns where the text ends.
    int edit(const char* initial, std::initializer_list<int> typed) {
        setviewport(0, 0, 639, 479, 0);
        clearviewport();
        keys->type(typed);
        char str[16] = {};
        std::strcpy(str, initial);
        char special = 0;
        w.inputgstr("P: ", 20, 400, str, free_text, 10, &special);
        return getx();
    }
};

// The deleted character and the old cursor are wiped; what is left matches the shorter
// text drawn the same way, except that a wipe starting at an advance may take the
// overhang of the stroke before it (typing does the same).
TEST_F(EditPicture, BackspaceLeavesThePictureOfTheShorterText) {
    const struct {
        const char* initial;
        std::initializer_list<int> keys;
        const char* same_initial; // the shorter text, drawn as the run draws it
        std::initializer_list<int> same_keys;
    } runs[] = {
        {"x", {'a', 'W', Bs, Ret}, "x", {'a', Ret}},
        {"x", {'a', 'W', 'W', Bs, Bs, Ret}, "x", {'a', Ret}},
        {"xaW", {Bs, Ret}, "xa", {Ret}},
        {"xaW", {Bs, Bs, Bs, Ret}, "", {Ret}},
    };
    for (const auto& run : runs) {
        const int end = edit(run.same_initial, run.same_keys);
        const std::string expected = pixels(0, 395, end - 1, 420);

        EXPECT_EQ(edit(run.initial, run.keys), end);
        EXPECT_EQ(pixels(0, 395, end - 1, 420), expected) << run.initial;
        EXPECT_EQ(count_colour(end + 1, 395, 639, 420, 0), (639 - end) * 26) << run.initial;
    }
    EXPECT_EQ(keys->bells(), 0);
}

// A field position with either coordinate negative is no position: the field starts at
// the current position, and the other coordinate is not used either.
TEST_F(EditPicture, NegativeCoordinateStartsTheFieldAtTheCurrentPosition) {
    const int end = edit("ab", {'c', Ret});
    const std::string expected = pixels(0, 380, 639, 430);
    const struct { int x, y; } positions[] = {{-1, -1}, {200, -1}, {-1, 300}};
    for (const auto& p : positions) {
        setviewport(0, 0, 639, 479, 0);
        clearviewport();
        keys->type({'c', Ret});
        char str[16] = "ab";
        char special = 0;
        moveto(20, 400);
        w.inputgstr("P: ", p.x, p.y, str, free_text, 10, &special);
        EXPECT_EQ(getx(), end) << p.x << ", " << p.y;
        EXPECT_EQ(pixels(0, 380, 639, 430), expected) << p.x << ", " << p.y;
        EXPECT_STREQ(str, "abc");
    }
}

TEST_F(EditPicture, RedCursorFollowsTheTextAndIsGoneAtTheEnd) {
    int red_while_editing = 0;
    int red_left_of_text_end = 0;
    int text_end = 0;
    keys->on_each_key([&](int) {
        text_end = getx();
        red_while_editing =
            count_colour(text_end, 400, text_end + ds.cursize, 400 + ds.ANT_FONT_HEIGHT, 4);
        red_left_of_text_end = count_colour(0, 395, text_end - 1, 420, 4);
    });
    keys->type({'a', 'b', Ret});
    char str[8] = "";
    char special = 0;
    setcolor(15);
    w.inputgstr("P: ", 20, 400, str, free_text, 7, &special);

    EXPECT_GT(red_while_editing, 0);
    EXPECT_EQ(red_left_of_text_end, 0);
    EXPECT_EQ(count_colour(0, 390, 639, 430, 4), 0);
    EXPECT_GT(count_colour(0, 390, 639, 430, 15), 0);
    EXPECT_EQ(getcolor(), 15);
}

struct EntryCase {
    const char* name;
    float value;
    int maxlen;
    std::vector<int> keys;
    float stored;
    int bells;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

// Stored values are the text's decimal value rounded to float; exact to 1e-6 relative.
const EntryCase entry_cases[] = {
    {"untouched_field_rounds_to_two_decimals", 2.347f, 7, {Ret}, 2.35f, 0},
    {"emptied_field_stores_zero", 2.347f, 7, {Bs, Bs, Bs, Bs, Ret}, 0.0f, 0},
    {"lone_minus_stores_zero", 1.0f, 7, {Bs, Bs, Bs, Bs, '-', Ret}, 0.0f, 0},
    {"lone_point_stores_zero", 1.0f, 7, {Bs, Bs, Bs, Bs, '.', Ret}, 0.0f, 0},
    {"typed_value", 0.0f, 7, {Bs, Bs, Bs, Bs, '-', '1', '2', '.', '5', Ret}, -12.5f, 0},
    {"longer_than_maxlen_needs_backspace_first",
     1234.5f,
     5,
     {'9', Bs, Bs, Bs, '7', Ret},
     12347.0f,
     1},
    // Texts longer than the 7-character field.
    {"eight_character_text", 10000.0f, 7, {Ret}, 10000.0f, 0},
    {"eight_character_text_refuses_typing", 10000.0f, 7, {Bs, '5', Ret}, 10000.0f, 1},
    {"ten_character_negative_text", -123456.0f, 7, {Ret}, -123456.0f, 0},
    {"largest_float", FLT_MAX, 7, {Ret}, FLT_MAX, 0},
};

class EntryKeys : public UiTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryKeys, StoresWhatTheTextReads) {
    const EntryCase& c = GetParam();
    for (int k : c.keys)
        keys->type({k});
    float f = c.value;
    w.inputF("Value: ", 5, 366, c.maxlen, &f);
    EXPECT_NEAR(f, c.stored, 1e-6 * (1.0 + std::fabs(c.stored)));
    EXPECT_EQ(keys->bells(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(Table, EntryKeys, ::testing::ValuesIn(entry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class EntryPicture : public UiTest {};

TEST_F(EntryPicture, LongTextIsShownWhole) {
    keys->type({Ret});
    float f = -123456.0f;
    w.inputF("Value: ", 5, 366, 7, &f);
    const auto shown = pixels(0, 360, 300, 385);

    setviewport(0, 0, 639, 479, 0);
    clearviewport();
    draw_pieces(5, 366, {"Value: "});
    draw_chars("-123456.00");
    EXPECT_EQ(shown, pixels(0, 360, 300, 385));
}

// The configuration list of the dialog.
class Selector : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        std::strcpy(first.stri, "Gregorian");
        std::strcpy(second.stri, "Cassegrain");
        first.next = &second;
    }
    // The line at (x, y) shows this text and nothing after it (the wipe of the "?" starts
    // at the text's advance and may take a stroke's overhang with it).
    void expect_line_shows(const char* text) {
        const int end = x + textwidth(text);
        const std::string shown = pixels(0, 395, end - 1, 420);
        EXPECT_EQ(count_colour(end, 395, 639, 420, 0), (640 - end) * 26);
        setviewport(0, 0, 639, 479, 0);
        clearviewport();
        draw_pieces(x, y, {text});
        EXPECT_EQ(shown, pixels(0, 395, end - 1, 420)) << "expected " << text;
    }
    stritem first, second;
    const int x = 20, y = 400;
};

struct SelectCase {
    const char* name;
    int n;
    std::vector<int> keys;
    int chosen;
    int bells;
};

void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.name;
}

const SelectCase select_cases[] = {
    {"second_shown_first", 2, {Ret}, 2, 0},
    {"space_goes_to_next", 2, {' ', Ret}, 1, 0},
    {"line_feed_goes_to_next", 1, {Lf, Ret}, 2, 0},
    {"ring_wraps", 1, {' ', ' ', ' ', Ret}, 2, 0},
    {"other_keys_ring", 1, {'a', Bs, Esc, Del, 1, 0, 32, 0, 72, Ret}, 1, 7},
    // A first number outside the list starts at the first item.
    {"number_zero_starts_at_first", 0, {Ret}, 1, 0},
    {"number_past_the_end_starts_at_first", 3, {' ', Ret}, 2, 0},
};

class SelectKeys : public Selector, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectKeys, ChoosesAndUnlinksTheRing) {
    const SelectCase& c = GetParam();
    for (int k : c.keys)
        keys->type({k});
    int n = c.n;
    w.select_item(&first, x, y, &n);
    EXPECT_EQ(n, c.chosen);
    EXPECT_EQ(keys->bells(), c.bells);
    EXPECT_EQ(first.next, &second);
    EXPECT_EQ(second.next, nullptr);
    expect_line_shows(c.chosen == 1 ? first.stri : second.stri);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectKeys, ::testing::ValuesIn(select_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selector, ShowsTheItemWithAQuestionMarkWhileWaiting) {
    std::vector<std::string> seen;
    keys->on_each_key([&](int) { seen.push_back(pixels(0, 395, 300, 420)); });
    keys->type({' ', Ret});
    int n = 2;
    w.select_item(&first, x, y, &n);
    ASSERT_EQ(seen.size(), 2u);

    const std::string expected[] = {
        (clearviewport(), draw_pieces(x, y, {"Cassegrain", "?"}), pixels(0, 395, 300, 420)),
        (clearviewport(), draw_pieces(x, y, {"Gregorian", "?"}), pixels(0, 395, 300, 420)),
    };
    EXPECT_EQ(seen[0], expected[0]);
    EXPECT_EQ(seen[1], expected[1]);
}

TEST_F(Selector, EmptyListChangesNothing) {
    clearviewport();
    int n = 1;
    w.select_item(nullptr, x, y, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(count_colour(0, 0, 639, 479, 0), 640 * 480);
}

} // namespace
