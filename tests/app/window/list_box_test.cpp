// List box and combo box messages on the lists of the main dialog: insertion, counts, text
// cutting, the selection walk, search, scrolling and deletion, and the notifications they send.
#include <string>

#include "window_fixture.h"

namespace window_test {
namespace {

// Sends list box and combo box messages to controls of dialog 1 and checks the 16-bit replies, the
// texts read back and the notifications the owner receives. Each test starts from a newly loaded
// dialog, fills a list through insert or fill, and then acts on it either by message or through
// the winmodel input functions that stand for the user. The notifications are compared as one
// whole sequence, so an extra, missing or misplaced one fails the test.
constexpr USHORT kDrives = 101;  // multiple selection
constexpr USHORT kStatus = 102;  // single selection
constexpr USHORT kExtensions = 120;

class ListBoxTest : public WindowTest {
  protected:
    // Tests count on the lists being empty after this: the first insertion must return index 0.
    void SetUp() override {
        WindowTest::SetUp();
        dialog = load_shown(1);
    }

    // The reply is narrowed to a signed 16-bit value, so that codes such as LIT_NONE and LIT_ERROR
    // compare directly with indexes and counts.
    SHORT send(USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2) {
        return SHORTFROMMR(WinSendDlgItemMsg(dialog, id, msg, mp1, mp2));
    }
    SHORT insert(USHORT id, const char* text) {
        return send(id, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(text));
    }
    // Results of the insertions are dropped; a refused item shows only in the checks that follow.
    void fill(USHORT id, std::initializer_list<const char*> texts) {
        for (const char* t : texts) {
            insert(id, t);
        }
    }
    // Each index found is passed back as the place to continue from. A single-selection list must
    // answer LIT_NONE when given its selected index, or this loop would not end.
    std::vector<SHORT> selection(USHORT id) {
        std::vector<SHORT> found;
        for (SHORT i = send(id, LM_QUERYSELECTION, MPFROMSSHORT(LIT_FIRST), MPVOID); i != LIT_NONE;
             i = send(id, LM_QUERYSELECTION, MPFROMSSHORT(i), MPVOID)) {
            found.push_back(i);
        }
        return found;
    }

    HWND dialog = 0;
};

TEST_F(ListBoxTest, InsertAtEndKeepsOrderAndReturnsIndex) {
    EXPECT_EQ(insert(kStatus, "first"), 0);
    EXPECT_EQ(insert(kStatus, "second"), 1);
    // Inserting at 0 moves the others down, so "second" is read back from index 2 below.
    EXPECT_EQ(send(kStatus, LM_INSERTITEM, MPFROMSSHORT(0), MPFROMP("zeroth")), 0);
    EXPECT_EQ(send(kStatus, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 3);
    char text[16];
    send(kStatus, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "second");
    // Index 9 lies beyond the three items, and the next call passes no text; both are refused.
    EXPECT_EQ(send(kStatus, LM_INSERTITEM, MPFROMSSHORT(9), MPFROMP("x")), LIT_ERROR);
    EXPECT_EQ(send(kStatus, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPVOID), LIT_ERROR);
}

// The caller's buffer size counts the terminator; nothing is written past it.
TEST_F(ListBoxTest, QueryItemTextCutsToBufferSize) {
    insert(kDrives, "[-C-]");
    struct Case {
        SHORT size;
        const char* expected;
        SHORT length;
    } cases[] = {{1, "", 0}, {3, "[-", 2}, {5, "[-C-", 4}, {6, "[-C-]", 5}, {40, "[-C-]", 5}};
    for (const Case& c : cases) {
        // Larger than the largest size tried (40), so the byte just after the stated size can be
        // checked in every case.
        char buffer[48];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        const SHORT length =
            send(kDrives, LM_QUERYITEMTEXT, MPFROM2SHORT(0, c.size), MPFROMP(buffer));
        EXPECT_EQ(length, c.length) << "size " << c.size;
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer at size " << c.size;
    }
    // Size 0 has no room even for a terminator, so the buffer must stay as it was.
    char untouched = '#';
    EXPECT_EQ(send(kDrives, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 0), MPFROMP(&untouched)), 0);
    EXPECT_EQ(untouched, '#');
    // Item 7 does not exist: the reply is 0 and the buffer becomes an empty string rather than
    // keeping its old content.
    char bad[8] = "xx";
    EXPECT_EQ(send(kDrives, LM_QUERYITEMTEXT, MPFROM2SHORT(7, sizeof bad), MPFROMP(bad)), 0);
    EXPECT_STREQ(bad, "");
}

TEST_F(ListBoxTest, SelectionWalkFromFirstUntilNoneVisitsEverySelectedItem) {
    fill(kDrives, {"[-C-]", "[-D-]", "[-E-]", "[-F-]"});
    send(kDrives, LM_SELECTITEM, MPFROMSSHORT(1), MPFROMSHORT(TRUE));
    send(kDrives, LM_SELECTITEM, MPFROMSSHORT(3), MPFROMSHORT(TRUE));
    EXPECT_EQ(selection(kDrives), (std::vector<SHORT>{1, 3}));
    // LIT_NONE in place of an index clears the whole selection at once.
    send(kDrives, LM_SELECTITEM, MPFROMSSHORT(LIT_NONE), MPFROMSHORT(FALSE));
    EXPECT_EQ(selection(kDrives), std::vector<SHORT>{});
}

TEST_F(ListBoxTest, SingleSelectionListDropsThePreviousSelection) {
    fill(kStatus, {"a", "b", "c"});
    send(kStatus, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE));
    // Item 0 is not deselected first; the list itself must drop it.
    send(kStatus, LM_SELECTITEM, MPFROMSSHORT(2), MPFROMSHORT(TRUE));
    EXPECT_EQ(selection(kStatus), std::vector<SHORT>{2});
}

// LN_SELECT reaches the owner for every change of the selection, and only for changes.
TEST_F(ListBoxTest, SelectItemNotifiesOwnerOnlyWhenSelectionChanges) {
    fill(kDrives, {"[-C-]", "[-D-]"});
    EXPECT_EQ(send(kDrives, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE)), TRUE);
    // Selecting a selected item succeeds without a notice, and index 5 fails without one. The two
    // notices expected come from the first selection and from the user's deselection below.
    EXPECT_EQ(send(kDrives, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE)), TRUE);
    EXPECT_EQ(send(kDrives, LM_SELECTITEM, MPFROMSSHORT(5), MPFROMSHORT(TRUE)), FALSE);
    EXPECT_TRUE(winmodel::select_list_item(item(dialog, kDrives), 0, false));
    EXPECT_EQ(recorded(), (Lines{"WM_CONTROL 101 code 1", "WM_CONTROL 101 code 1"}));
}

// The handler of LN_SELECT may read the list: the selection is already in place.
TEST_F(ListBoxTest, OwnerSeesNewSelectionInsideItsNotification) {
    fill(kDrives, {"[-C-]", "[-D-]"});
    // Neither a valid index nor LIT_NONE, so a notification that never came can be told from one
    // that saw no selection.
    SHORT seen = -2;
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_CONTROL) {
            seen = SHORTFROMMR(WinSendDlgItemMsg(hwnd, kDrives, LM_QUERYSELECTION,
                                                 MPFROMSSHORT(LIT_FIRST), MPVOID));
        }
        return false;
    };
    winmodel::select_list_item(item(dialog, kDrives), 1, true);
    EXPECT_EQ(seen, 1);
}

TEST_F(ListBoxTest, SearchStringHonoursPrefixAndCase) {
    fill(kExtensions, {"EXE", "DLL", "SYS"});
    struct Case {
        USHORT flags;
        const char* text;
        SHORT expected;
    } cases[] = {
        {LSS_PREFIX | LSS_CASESENSITIVE, "EX", 0},
        {LSS_PREFIX | LSS_CASESENSITIVE, "exe", LIT_NONE},
        {LSS_PREFIX | LSS_CASESENSITIVE, "SYS", 2},
        {LSS_PREFIX | LSS_CASESENSITIVE, "SYSX", LIT_NONE},
        {LSS_PREFIX, "dl", 1},
        {LSS_CASESENSITIVE, "DL", LIT_NONE},  // without LSS_PREFIX the whole text must match
        {LSS_SUBSTRING, "ll", 1},
    };
    // LIT_FIRST makes every search begin at the top of the list. "SYSX" finds nothing because the
    // item must begin with the searched text, not the reverse.
    for (const Case& c : cases) {
        EXPECT_EQ(
            send(kExtensions, LM_SEARCHSTRING, MPFROM2SHORT(c.flags, LIT_FIRST), MPFROMP(c.text)),
            c.expected)
            << c.text << " flags " << c.flags;
    }
}

TEST_F(ListBoxTest, SearchStringStartsAfterTheGivenItemAndWraps) {
    fill(kExtensions, {"EXE", "DLL", "EXE"});
    const USHORT flags = LSS_PREFIX | LSS_CASESENSITIVE;
    // Item 0 matches too but is the starting point, so the search goes on to 2. From 2 it wraps
    // round to 0, and a start at the missing item 9 is an error, not a failed search.
    EXPECT_EQ(send(kExtensions, LM_SEARCHSTRING, MPFROM2SHORT(flags, 0), MPFROMP("EXE")), 2);
    EXPECT_EQ(send(kExtensions, LM_SEARCHSTRING, MPFROM2SHORT(flags, 2), MPFROMP("EXE")), 0);
    EXPECT_EQ(send(kExtensions, LM_SEARCHSTRING, MPFROM2SHORT(flags, 9), MPFROMP("EXE")),
              LIT_ERROR);
}

TEST_F(ListBoxTest, SetTopIndexClampsIntoTheList) {
    EXPECT_EQ(send(kStatus, LM_SETTOPINDEX, MPFROMSSHORT(3), MPVOID), FALSE);  // empty list
    fill(kStatus, {"a", "b", "c", "d"});
    // Four items make 3 the last index: 4 and 500 become 3, and -7 becomes 0. A corrected index
    // still counts as success.
    struct Case {
        SHORT asked;
        SHORT top;
    } cases[] = {{2, 2}, {4, 3}, {500, 3}, {-7, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(send(kStatus, LM_SETTOPINDEX, MPFROMSSHORT(c.asked), MPVOID), TRUE);
        EXPECT_EQ(send(kStatus, LM_QUERYTOPINDEX, MPVOID, MPVOID), c.top) << "asked " << c.asked;
    }
}

TEST_F(ListBoxTest, DeleteItemReturnsItemsLeftAndKeepsTopInside) {
    fill(kStatus, {"a", "b", "c"});
    send(kStatus, LM_SETTOPINDEX, MPFROMSSHORT(2), MPVOID);
    // The deleted item was both the last and the top one, so the top moves back to 1, the new last
    // item.
    EXPECT_EQ(send(kStatus, LM_DELETEITEM, MPFROMSSHORT(2), MPVOID), 2);
    EXPECT_EQ(send(kStatus, LM_QUERYTOPINDEX, MPVOID, MPVOID), 1);
    // A bad index deletes nothing: "b" is still at index 1 afterwards.
    EXPECT_EQ(send(kStatus, LM_DELETEITEM, MPFROMSSHORT(5), MPVOID), LIT_ERROR);
    char text[8];
    send(kStatus, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "b");
    EXPECT_EQ(send(kStatus, LM_DELETEALL, MPVOID, MPVOID), TRUE);
    EXPECT_EQ(send(kStatus, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 0);
    EXPECT_EQ(send(kStatus, LM_QUERYTOPINDEX, MPVOID, MPVOID), LIT_NONE);
}

// Indexes are 16-bit: the list refuses an item beyond 32,767 instead of wrapping.
TEST_F(ListBoxTest, FullListRefusesFurtherItems) {
    // ASSERT stops at the first wrong index instead of reporting thousands. The last index is
    // 32,766, and the count of 32,767 still fits a SHORT.
    for (int i = 0; i < 32767; ++i) {
        ASSERT_EQ(insert(kStatus, "line"), i);
    }
    EXPECT_EQ(insert(kStatus, "one too many"), LIT_MEMERROR);
    EXPECT_EQ(send(kStatus, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 32767);
}

TEST_F(ListBoxTest, ComboBoxSelectionFillsEntryAndTextLimitCutsTyping) {
    const HWND combo = item(dialog, kExtensions);
    char text[8];
    WinQueryWindowText(combo, sizeof text, text);
    EXPECT_STREQ(text, "EXT");
    // The limit equals the length of the extensions used here, so selected items fit whole and
    // only the longer typed text is cut.
    send(kExtensions, EM_SETTEXTLIMIT, MPFROMSHORT(3), MPVOID);
    fill(kExtensions, {"EXE", "DLL"});
    send(kExtensions, LM_SELECTITEM, MPFROMSSHORT(1), MPFROMSHORT(TRUE));
    WinQueryWindowText(combo, sizeof text, text);
    EXPECT_STREQ(text, "DLL");
    // Typing replaces "DLL" and is cut to "COM". It sends a single entry change for the whole
    // text, the third of the five notices; each of the two selections sends a pair.
    EXPECT_TRUE(winmodel::type_text(combo, "COMX"));
    WinQueryWindowText(combo, sizeof text, text);
    EXPECT_STREQ(text, "COM");
    EXPECT_TRUE(winmodel::select_list_item(combo, 0, true));
    WinQueryWindowText(combo, sizeof text, text);
    EXPECT_STREQ(text, "EXE");
    // Entry changes (CBN_EFCHANGE 1) come before the selection notice (CBN_LBSELECT 4).
    EXPECT_EQ(recorded(),
              (Lines{"WM_CONTROL 120 code 1", "WM_CONTROL 120 code 4", "WM_CONTROL 120 code 1",
                     "WM_CONTROL 120 code 1", "WM_CONTROL 120 code 4"}));
}

}  // namespace
}  // namespace window_test
