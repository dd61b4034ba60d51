// SPDX-License-Identifier: MIT
// List box and combo box messages on the lists of the main dialog: insertion, counts, text
// cutting, the selection walk, search, scrolling and deletion, and the notifications they send.
#include <string>

#include "window_fixture.h"

namespace window_test {
namespace {

// Sends list messages to two list boxes and a combo box of the main dialog and checks the replies,
// the text read back and the notices the owner records. The fixture has two send paths, one
// reading the reply as a SHORT and one as a LONG, and its fill, read and walk helpers build on one
// or the other. The first tests use short lists and 16-bit indexes; later ones fill a list with
// 40,000 items so that an index no longer fits a SHORT. Within a test each send works on the state
// the previous ones left, so their order matters.
constexpr USHORT drives_id = 101;  // multiple selection
constexpr USHORT status_id = 102;  // single selection
constexpr USHORT extensions_id = 120;

class ListBoxTest : public MainDialogTest {
  protected:
    // Reads the reply as a 16-bit value, so it suits short lists only. Use send_long where an
    // index or count may pass 32,767.
    SHORT send(USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2) {
        return SHORTFROMMR(WinSendDlgItemMsg(dialog, id, msg, mp1, mp2));
    }
    // The LONG reading must still give the LIT_* codes and TRUE or FALSE unchanged, because
    // callers compare its result with LIT_NONE and LIT_ERROR as well as with indexes.
    LONG send_long(USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2) {
        return LONGFROMLISTMR(WinSendDlgItemMsg(dialog, id, msg, mp1, mp2));
    }
    // Items "item 0" to "item <count - 1>", each appended at LIT_END and given its own index.
    void fill_numbered(USHORT id, LONG count) {
        // The reply is compared with i, so the list must be empty at the call. A failed ASSERT_EQ
        // leaves only this helper; the calling test goes on with a partly filled list.
        for (LONG i = 0; i < count; ++i) {
            const std::string text = "item " + std::to_string(i);
            ASSERT_EQ(send_long(id, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(text.c_str())),
                      i);
        }
    }
    std::string text_of(USHORT id, LONG index) {
        // The "#" tells a buffer the list never wrote to from one it set to an empty string, which
        // is the expected result for an index past the end. Text beyond 31 characters would be
        // cut.
        char text[32] = "#";
        send_long(id, LM_QUERYITEMTEXT, MPFROMINDEXANDSIZE(index, sizeof text), MPFROMP(text));
        return text;
    }
    // Feeds each index found back as the next starting point. The walk ends only because the list
    // answers LIT_NONE once nothing selected follows the given item.
    std::vector<LONG> long_selection(USHORT id) {
        std::vector<LONG> found;
        for (LONG i = send_long(id, LM_QUERYSELECTION, MPFROMLISTINDEX(LIT_FIRST), MPVOID);
             i != LIT_NONE; i = send_long(id, LM_QUERYSELECTION, MPFROMLISTINDEX(i), MPVOID)) {
            found.push_back(i);
        }
        return found;
    }
    SHORT insert(USHORT id, const char* text) {
        return send(id, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(text));
    }
    // The replies are dropped, so a refused insertion shows up only in the checks that follow the
    // call.
    void fill(USHORT id, std::initializer_list<const char*> texts) {
        for (const char* t : texts) {
            insert(id, t);
        }
    }
    // The 16-bit form of the walk, for lists whose indexes fit a SHORT.
    std::vector<SHORT> selection(USHORT id) {
        std::vector<SHORT> found;
        for (SHORT i = send(id, LM_QUERYSELECTION, MPFROMSSHORT(LIT_FIRST), MPVOID); i != LIT_NONE;
             i = send(id, LM_QUERYSELECTION, MPFROMSSHORT(i), MPVOID)) {
            found.push_back(i);
        }
        return found;
    }
};

TEST_F(ListBoxTest, InsertAtEndKeepsOrderAndReturnsIndex) {
    EXPECT_EQ(insert(status_id, "first"), 0);
    EXPECT_EQ(insert(status_id, "second"), 1);
    // Inserting at 0 moves the other items down by one, so "second" goes from index 1 to 2, where
    // the query below reads it.
    EXPECT_EQ(send(status_id, LM_INSERTITEM, MPFROMSSHORT(0), MPFROMP("zeroth")), 0);
    EXPECT_EQ(send(status_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 3);
    char text[16];
    send(status_id, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "second");
    // An index past the end is refused, not treated as an append: the list holds three items here.
    // A null text is refused as well, even at LIT_END.
    EXPECT_EQ(send(status_id, LM_INSERTITEM, MPFROMSSHORT(9), MPFROMP("x")), LIT_ERROR);
    EXPECT_EQ(send(status_id, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPVOID), LIT_ERROR);
}

// The caller's buffer size counts the terminator; nothing is written past it.
TEST_F(ListBoxTest, QueryItemTextCutsToBufferSize) {
    insert(drives_id, "[-C-]");
    // Size 3 leaves room for two characters and the terminator, so "[-C-]" comes back as "[-" with
    // length 2. Size 6 is the smallest that holds the whole text, and size 40 still gives length
    // 5, not the buffer size.
    struct Case {
        SHORT size;
        const char* expected;
        SHORT length;
    } cases[] = {{1, "", 0}, {3, "[-", 2}, {5, "[-C-", 4}, {6, "[-C-]", 5}, {40, "[-C-]", 5}};
    for (const Case& c : cases) {
        char buffer[48];
        // The fill makes a stray write visible at buffer[c.size]. The buffer has 48 bytes so that
        // this position exists even for the largest case, 40.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        const SHORT length =
            send(drives_id, LM_QUERYITEMTEXT, MPFROM2SHORT(0, c.size), MPFROMP(buffer));
        EXPECT_EQ(length, c.length) << "size " << c.size;
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer at size " << c.size;
    }
    // With size 0 there is no room even for the terminator, so the byte must stay as it was.
    char untouched = '#';
    EXPECT_EQ(send(drives_id, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 0), MPFROMP(&untouched)), 0);
    EXPECT_EQ(untouched, '#');
    // Index 7 does not exist in this one-item list. The reply is 0 and the buffer becomes an empty
    // string, so a caller does not go on with its old content.
    char bad[8] = "xx";
    EXPECT_EQ(send(drives_id, LM_QUERYITEMTEXT, MPFROM2SHORT(7, sizeof bad), MPFROMP(bad)), 0);
    EXPECT_STREQ(bad, "");
}

TEST_F(ListBoxTest, SelectionWalkFromFirstUntilNoneVisitsEverySelectedItem) {
    fill(drives_id, {"[-C-]", "[-D-]", "[-E-]", "[-F-]"});
    send(drives_id, LM_SELECTITEM, MPFROMSSHORT(1), MPFROMSHORT(TRUE));
    send(drives_id, LM_SELECTITEM, MPFROMSSHORT(3), MPFROMSHORT(TRUE));
    EXPECT_EQ(selection(drives_id), (std::vector<SHORT>{1, 3}));
    // LIT_NONE with FALSE clears the whole selection in one message.
    send(drives_id, LM_SELECTITEM, MPFROMSSHORT(LIT_NONE), MPFROMSHORT(FALSE));
    EXPECT_EQ(selection(drives_id), std::vector<SHORT>{});
}

TEST_F(ListBoxTest, SingleSelectionListDropsThePreviousSelection) {
    fill(status_id, {"a", "b", "c"});
    send(status_id, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE));
    send(status_id, LM_SELECTITEM, MPFROMSSHORT(2), MPFROMSHORT(TRUE));
    EXPECT_EQ(selection(status_id), std::vector<SHORT>{2});
}

// LN_SELECT reaches the owner for every change of the selection, and only for changes.
TEST_F(ListBoxTest, SelectItemNotifiesOwnerOnlyWhenSelectionChanges) {
    fill(drives_id, {"[-C-]", "[-D-]"});
    EXPECT_EQ(send(drives_id, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE)), TRUE);
    // Selecting a selected item again succeeds but changes nothing, so it adds no notice. Index 5
    // is outside the two items and fails, also without a notice.
    EXPECT_EQ(send(drives_id, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE)), TRUE);
    EXPECT_EQ(send(drives_id, LM_SELECTITEM, MPFROMSSHORT(5), MPFROMSHORT(TRUE)), FALSE);
    // The user's side of the model takes item 0 out of the selection. That is the second real
    // change, and it accounts for the second recorded line.
    EXPECT_TRUE(winmodel::select_list_item(item(dialog, drives_id), 0, false));
    EXPECT_EQ(recorded(), (Lines{"WM_CONTROL 101 code 1", "WM_CONTROL 101 code 1"}));
}

// The handler of LN_SELECT may read the list: the selection is already in place.
TEST_F(ListBoxTest, OwnerSeesNewSelectionInsideItsNotification) {
    fill(drives_id, {"[-C-]", "[-D-]"});
    // Neither an item index nor the expected 1, so the check also fails if the handler never runs.
    SHORT seen = -2;
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_CONTROL) {
            seen = SHORTFROMMR(WinSendDlgItemMsg(hwnd, drives_id, LM_QUERYSELECTION,
                                                 MPFROMSSHORT(LIT_FIRST), MPVOID));
        }
        return false;
    };
    winmodel::select_list_item(item(dialog, drives_id), 1, true);
    EXPECT_EQ(seen, 1);
}

TEST_F(ListBoxTest, SearchStringHonoursPrefixAndCase) {
    fill(extensions_id, {"EXE", "DLL", "SYS"});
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
    // The search starts at LIT_FIRST, so item 0 is examined too. "SYSX" finds nothing because the
    // item is shorter than the prefix asked for, while "dl" finds "DLL" at 1 once case is ignored.
    for (const Case& c : cases) {
        EXPECT_EQ(
            send(extensions_id, LM_SEARCHSTRING, MPFROM2SHORT(c.flags, LIT_FIRST), MPFROMP(c.text)),
            c.expected)
            << c.text << " flags " << c.flags;
    }
}

TEST_F(ListBoxTest, SearchStringStartsAfterTheGivenItemAndWraps) {
    fill(extensions_id, {"EXE", "DLL", "EXE"});
    const USHORT flags = LSS_PREFIX | LSS_CASESENSITIVE;
    // The starting item itself is looked at last: from 0 the search passes over the "EXE" there
    // and finds the one at 2, and from 2 it wraps to 0. Index 9 is no item, which gives LIT_ERROR
    // and not LIT_NONE.
    EXPECT_EQ(send(extensions_id, LM_SEARCHSTRING, MPFROM2SHORT(flags, 0), MPFROMP("EXE")), 2);
    EXPECT_EQ(send(extensions_id, LM_SEARCHSTRING, MPFROM2SHORT(flags, 2), MPFROMP("EXE")), 0);
    EXPECT_EQ(send(extensions_id, LM_SEARCHSTRING, MPFROM2SHORT(flags, 9), MPFROMP("EXE")),
              LIT_ERROR);
}

TEST_F(ListBoxTest, SetTopIndexClampsIntoTheList) {
    EXPECT_EQ(send(status_id, LM_SETTOPINDEX, MPFROMSSHORT(3), MPVOID), FALSE);  // empty list
    fill(status_id, {"a", "b", "c", "d"});
    // With four items the last index is 3, so 4 and 500 both give 3, and -7 gives 0. The reply is
    // TRUE even when the value was clamped.
    struct Case {
        SHORT asked;
        SHORT top;
    } cases[] = {{2, 2}, {4, 3}, {500, 3}, {-7, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(send(status_id, LM_SETTOPINDEX, MPFROMSSHORT(c.asked), MPVOID), TRUE);
        EXPECT_EQ(send(status_id, LM_QUERYTOPINDEX, MPVOID, MPVOID), c.top) << "asked " << c.asked;
    }
}

TEST_F(ListBoxTest, DeleteItemReturnsItemsLeftAndKeepsTopInside) {
    fill(status_id, {"a", "b", "c"});
    // The top is put on the last item so that deleting that item forces it to move: two items
    // remain and the top becomes 1.
    send(status_id, LM_SETTOPINDEX, MPFROMSSHORT(2), MPVOID);
    EXPECT_EQ(send(status_id, LM_DELETEITEM, MPFROMSSHORT(2), MPVOID), 2);
    EXPECT_EQ(send(status_id, LM_QUERYTOPINDEX, MPVOID, MPVOID), 1);
    // The refused deletion must leave the list alone, so "b" is still at index 1 afterwards.
    EXPECT_EQ(send(status_id, LM_DELETEITEM, MPFROMSSHORT(5), MPVOID), LIT_ERROR);
    char text[8];
    send(status_id, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "b");
    EXPECT_EQ(send(status_id, LM_DELETEALL, MPVOID, MPVOID), TRUE);
    EXPECT_EQ(send(status_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 0);
    EXPECT_EQ(send(status_id, LM_QUERYTOPINDEX, MPVOID, MPVOID), LIT_NONE);
}

constexpr LONG long_list = 40000;  // past what a 16-bit index can reach

// Indexes are LONGs: every list message reaches the items past 32,767, and none of them wraps
// round to the item whose index has the same low 16 bits.
TEST_F(ListBoxTest, ItemsPastTheSixteenBitRangeAreCountedReadAndChanged) {
    // Read as a SHORT, 40,000 would wrap to -25,536. The 16-bit count checked below is held at
    // 32,767 instead, so such a caller never sees a negative count.
    fill_numbered(status_id, long_list);
    EXPECT_EQ(send_long(status_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID), long_list);
    EXPECT_EQ(send(status_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 32767)
        << "a 16-bit reader sees the first 32,767 items, as before";
    EXPECT_EQ(text_of(status_id, 39999), "item 39999");
    EXPECT_EQ(text_of(status_id, 32768), "item 32768");
    EXPECT_EQ(text_of(status_id, long_list), "") << "past the last item";
    // The length leaves out the terminator: "item 39999" has ten characters.
    EXPECT_EQ(send_long(status_id, LM_QUERYITEMTEXTLENGTH, MPFROMLISTINDEX(39999), MPVOID), 10);

    // 65536 + 5 has the low word 5. An index cut to 16 bits would put item 5 on top, whereas the
    // full value is past the end and is clamped to 39999.
    struct TopCase {
        LONG asked;
        LONG top;
    } tops[] = {{32768, 32768}, {39999, 39999}, {70000, 39999}, {65536 + 5, 39999}};
    for (const TopCase& c : tops) {
        EXPECT_EQ(send_long(status_id, LM_SETTOPINDEX, MPFROMLISTINDEX(c.asked), MPVOID), TRUE);
        EXPECT_EQ(send_long(status_id, LM_QUERYTOPINDEX, MPVOID, MPVOID), c.top)
            << "asked " << c.asked;
    }

    // Without LSS_PREFIX the whole text must match, so "item 3" finds only index 3 and not "item
    // 30" or "item 39999".
    const USHORT exact = LSS_CASESENSITIVE;
    struct SearchCase {
        LONG start;
        const char* text;
        LONG found;
    } searches[] = {{LIT_FIRST, "item 39999", 39999},
                    {33000, "item 35000", 35000},
                    {36000, "item 35000", 35000},  // wraps round past the last item
                    {39999, "item 3", 3},
                    {long_list, "item 3", LIT_ERROR}};
    for (const SearchCase& c : searches) {
        EXPECT_EQ(send_long(status_id, LM_SEARCHSTRING, MPFROMFLAGSANDSTART(exact, c.start),
                            MPFROMP(c.text)),
                  c.found)
            << c.text << " from " << c.start;
    }

    // The insertion makes 40,001 items and moves "item 35000" to 35001. Deleting the new item
    // restores the numbering, so the next deletion, at 34000, brings "item 34001" into that place.
    EXPECT_EQ(send_long(status_id, LM_INSERTITEM, MPFROMLISTINDEX(35000), MPFROMP("inserted")),
              35000);
    EXPECT_EQ(text_of(status_id, 35001), "item 35000");
    EXPECT_EQ(send_long(status_id, LM_DELETEITEM, MPFROMLISTINDEX(35000), MPVOID), long_list);
    EXPECT_EQ(send_long(status_id, LM_DELETEITEM, MPFROMLISTINDEX(34000), MPVOID), long_list - 1);
    EXPECT_EQ(text_of(status_id, 34000), "item 34001");
    EXPECT_EQ(text_of(status_id, 34000 - 32768), "item 1232") << "the item of the same low word";
    // After the deletions 39,999 items are left, so index 40,000 is out of range.
    EXPECT_EQ(send_long(status_id, LM_DELETEITEM, MPFROMLISTINDEX(long_list), MPVOID), LIT_ERROR);
}

TEST_F(ListBoxTest, SelectionPastTheSixteenBitRangeIsQueriedBack) {
    fill_numbered(drives_id, long_list);
    // 32767 is the largest SHORT and 32768 the first index beyond it, so the walk has to cross the
    // limit between two neighbouring items.
    for (const LONG index : {7, 32767, 32768, 39999}) {
        EXPECT_EQ(send_long(drives_id, LM_SELECTITEM, MPFROMLISTINDEX(index), MPFROMSHORT(TRUE)),
                  TRUE);
    }
    EXPECT_EQ(send_long(drives_id, LM_SELECTITEM, MPFROMLISTINDEX(long_list), MPFROMSHORT(TRUE)),
              FALSE);
    EXPECT_EQ(long_selection(drives_id), (std::vector<LONG>{7, 32767, 32768, 39999}));
    // Deselecting 32768 must leave its neighbour 32767 and the other items selected.
    send_long(drives_id, LM_SELECTITEM, MPFROMLISTINDEX(32768), MPFROMSHORT(FALSE));
    EXPECT_EQ(long_selection(drives_id), (std::vector<LONG>{7, 32767, 39999}));
    send_long(drives_id, LM_SELECTITEM, MPFROMLISTINDEX(LIT_NONE), MPFROMSHORT(FALSE));
    EXPECT_EQ(long_selection(drives_id), std::vector<LONG>{});
}

// The LIT_* codes mean the same in the 16-bit form a caller writes with MPFROMSSHORT or
// MPFROMSHORT and in the LONG form of MPFROMLISTINDEX.
TEST_F(ListBoxTest, SpecialIndexesMeanTheSameInEveryForm) {
    // The forms differ in their upper bits: a negative code cast to USHORT becomes a large
    // positive number, which the list must still take as LIT_END and not as an ordinary index.
    struct Case {
        const char* form;
        MPARAM end;
    } cases[] = {{"MPFROMSSHORT", MPFROMSSHORT(LIT_END)},
                 {"MPFROMSHORT", MPFROMSHORT(static_cast<USHORT>(LIT_END))},
                 {"MPFROMLISTINDEX", MPFROMLISTINDEX(LIT_END)}};
    for (const Case& c : cases) {
        // Each form starts from the same two items, so the appended one has index 2 every time.
        send(drives_id, LM_DELETEALL, MPVOID, MPVOID);
        fill(drives_id, {"a", "b"});
        EXPECT_EQ(send_long(drives_id, LM_INSERTITEM, c.end, MPFROMP("c")), 2) << c.form;
        // For LM_SELECTITEM, LIT_END stands for all items of this multiple selection list, not
        // just the last, so the walk returns 0, 1 and 2.
        EXPECT_EQ(send_long(drives_id, LM_SELECTITEM, c.end, MPFROMSHORT(TRUE)), TRUE) << c.form;
        EXPECT_EQ(long_selection(drives_id), (std::vector<LONG>{0, 1, 2})) << c.form;
        EXPECT_EQ(send_long(drives_id, LM_QUERYSELECTION, MPFROMLISTINDEX(2), MPVOID), LIT_NONE)
            << c.form;
    }
}

TEST_F(ListBoxTest, ComboBoxSelectionFillsEntryAndTextLimitCutsTyping) {
    const HWND combo = item(dialog, extensions_id);
    char text[8];
    WinQueryWindowText(combo, sizeof text, text);
    EXPECT_STREQ(text, "EXT");
    send(extensions_id, EM_SETTEXTLIMIT, MPFROMSHORT(3), MPVOID);
    fill(extensions_id, {"EXE", "DLL"});
    // Selecting by message copies the item into the entry and notifies the owner twice: once for
    // the entry and once for the selection.
    send(extensions_id, LM_SELECTITEM, MPFROMSSHORT(1), MPFROMSHORT(TRUE));
    WinQueryWindowText(combo, sizeof text, text);
    EXPECT_STREQ(text, "DLL");
    // Typing replaces the entry, and the limit of 3 cuts "COMX" to "COM". The call still succeeds,
    // and only the entry change is notified since no list item was selected.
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

TEST_F(ListBoxTest, TipsStayWithTheirItemsAndAPostedOneLandsOnTheLastLine) {
    // As in text_of, the "#" shows whether the list wrote an answer at all.
    const auto tip_of = [this](LONG index) {
        char tip[32] = "#";
        send_long(status_id, LM_QUERYITEMTIP, MPFROMINDEXANDSIZE(index, sizeof tip), MPFROMP(tip));
        return std::string(tip);
    };
    const auto set_tip = [this](LONG index, const char* tip) {
        return send(status_id, LM_SETITEMTIP, MPFROMLISTINDEX(index), MPFROMP(tip));
    };
    fill(status_id, {"a", "b"});
    // LIT_END means the last item present when the message is processed, here "b" at index 1.
    EXPECT_EQ(set_tip(LIT_END, "of b"), TRUE);
    EXPECT_EQ(set_tip(0, "of a"), TRUE);
    // Index 2 equals the item count and is refused. So is a null tip, which leaves "of b" in
    // place, as the check after the insertion shows.
    EXPECT_EQ(set_tip(2, "none"), FALSE);
    EXPECT_EQ(set_tip(1, nullptr), FALSE);
    send(status_id, LM_INSERTITEM, MPFROMSSHORT(0), MPFROMP("first"));
    EXPECT_EQ(tip_of(0), "") << "a new item has no tip";
    EXPECT_EQ(tip_of(1), "of a");
    EXPECT_EQ(tip_of(2), "of b");
    EXPECT_EQ(tip_of(3), "") << "past the items";
    // Removes "a" together with its tip, so "b" moves up from 2 to 1 and brings "of b" along.
    send(status_id, LM_DELETEITEM, MPFROMSHORT(1), MPVOID);
    EXPECT_EQ(tip_of(1), "of b");
    EXPECT_EQ(text_of(status_id, 1), "b") << "a tip leaves the text as it is";

    // A scan thread's line and its tip are posted one after the other: the tip is copied at the
    // post, and lands on the line posted with it, not on the last line at the time of the post.
    std::string tip = "posted tip";
    // The list holds "first" and "b" here, so "posted" will get index 2 and "later" index 3. The
    // tip is posted between them and must land on 2.
    WinPostMsg(item(dialog, status_id), LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP("posted"));
    WinPostMsg(item(dialog, status_id), LM_SETITEMTIP, MPFROMSSHORT(LIT_END), MPFROMP(tip.c_str()));
    WinPostMsg(item(dialog, status_id), LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP("later"));
    tip = "changed";
    // A sent message is answered at once, ahead of the posted ones, so item 2 does not exist yet.
    EXPECT_EQ(tip_of(2), "") << "not yet processed";
    // The count reaches 4 only with "later", the last message posted, so the tip before it has
    // been processed by then.
    winmodel::run_until(
        [&] { return send_long(status_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID) == 4; });
    EXPECT_EQ(text_of(status_id, 2), "posted");
    EXPECT_EQ(tip_of(3), "");
    EXPECT_EQ(tip_of(2), "posted tip");
    send(status_id, LM_DELETEALL, MPVOID, MPVOID);
    insert(status_id, "again");
    EXPECT_EQ(tip_of(0), "");
}

}  // namespace
}  // namespace window_test
