/*
 * Tests the 2048 game on its own and inside the about page: the board's moves, its spawning and
 * best-score file, the component's animation and input lock, and the clicks that reveal it. Every
 * board or component gets a TempSettings file, so best scores are read from and written to that
 * file alone. Tests that need predictable spawning turn reseeding off and seed the board's random
 * generator themselves, then mirror its draws with a second generator.
 */
#include "editor/Component2048.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct TempSettings
{
    // file is declared after temp and so initialised from it; swapping the two would read a
    // TemporaryFile not yet built.
    juce::TemporaryFile temp { ".ini" };
    juce::File file = temp.getFile();
};

// Cells are stored row by row, so row r, column c lives at index 4 * r + c; row 1, column 2 is
// index 6.
void setRow (GameBoard& b, int row, std::array<int, 4> values)
{
    for (int c = 0; c < 4; ++c)
        b.cells[(size_t) (4 * row + c)] = values[(size_t) c];
}

std::array<int, 4> row (const GameBoard& b, int r)
{
    return { b.cell (r, 0), b.cell (r, 1), b.cell (r, 2), b.cell (r, 3) };
}

struct ChangeCounter final : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};
} // namespace

// before and after list the line from index 0 to 3, and points is the whole score after the single
// move.
struct MoveCase { std::array<int, 4> before; int direction; std::array<int, 4> after; int points; };
class GameMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P (GameMoves, CompactThenMergeThenCompact)
{
    TempSettings settings;
    GameBoard b (settings.file);
    b.cells.fill (0);
    // The line under test is row 1 for left/right and column 2 for up/down.
    const auto& c = GetParam();
    // Row 1 is cells 4 to 7; column 2 is cells 2, 6, 10 and 14.
    const bool horizontal = c.direction == GameBoard::left || c.direction == GameBoard::right;
    for (int k = 0; k < 4; ++k)
        b.cells[(size_t) (horizontal ? 4 + k : 4 * k + 2)] = c.before[(size_t) k];

    // move reports whether anything changed, and every case expects a change.
    ASSERT_TRUE (b.move (c.direction));
    std::array<int, 4> result {};
    for (int k = 0; k < 4; ++k)
        result[(size_t) k] = b.cells[(size_t) (horizontal ? 4 + k : 4 * k + 2)];
    EXPECT_EQ (result, c.after);
    EXPECT_EQ (b.score, c.points);
}

// Rightwards, {2, 2, 2, 2} merges the two right-hand pairs first and never merges a new tile
// again, giving 4, 4 and 8 points; upwards, {8, 0, 8, 16} merges the 8s into 16, and the old 16
// slides beside it without merging.
INSTANTIATE_TEST_SUITE_P (Rows, GameMoves, ::testing::Values (
    MoveCase { { 2, 2, 2, 2 }, GameBoard::right, { 0, 0, 4, 4 }, 8 },
    MoveCase { { 4, 4, 8, 0 }, GameBoard::right, { 0, 0, 8, 8 }, 8 },
    MoveCase { { 2, 2, 2, 2 }, GameBoard::left, { 4, 4, 0, 0 }, 8 },
    MoveCase { { 2, 0, 0, 2 }, GameBoard::left, { 4, 0, 0, 0 }, 4 },
    MoveCase { { 2, 4, 0, 4 }, GameBoard::left, { 2, 8, 0, 0 }, 8 },
    MoveCase { { 8, 0, 8, 16 }, GameBoard::up, { 16, 16, 0, 0 }, 16 },      // top of the column first
    MoveCase { { 2, 2, 4, 0 }, GameBoard::down, { 0, 0, 4, 4 }, 4 }));

TEST (GameBoard, NoMoveWhenNothingCanSlideOrMerge)
{
    TempSettings settings;
    GameBoard b (settings.file);
    b.cells.fill (0);
    // Row 0 holds four different tiles and the rest is empty, so nothing slides or merges left,
    // right or up, but every tile can fall down.
    setRow (b, 0, { 2, 4, 8, 16 });
    EXPECT_FALSE (b.canMove (GameBoard::left));
    EXPECT_FALSE (b.canMove (GameBoard::right));
    EXPECT_FALSE (b.canMove (GameBoard::up));
    EXPECT_TRUE (b.canMove (GameBoard::down));
    const auto before = b.cells;
    EXPECT_FALSE (b.move (GameBoard::left));
    EXPECT_EQ (b.cells, before);
}

TEST (GameBoard, SpawnUsesTheThreeQuarterRuleAndTheIthEmptyCell)
{
    TempSettings settings;
    GameBoard b (settings.file);
    // Reseeding would overwrite the seed set below, so it is turned off.
    b.reseedBeforeSpawn = false;
    for (int seed = 1; seed < 40; ++seed)
    {
        b.cells.fill (0);
        b.cells[0] = b.cells[5] = 2;   // 14 empty cells
        b.random.setSeed (seed);
        // The mirror draws in the order spawnTile must: first the float that picks the value, then
        // the index among the 14 empty cells.
        juce::Random mirror (seed);
        const float f = mirror.nextFloat();
        const int i = mirror.nextInt (14);

        b.spawnTile();
        int counted = -1, position = -1;
        // Walks empty cells in index order, skipping 0 and 5: i = 0 lands on cell 1 and i = 4 on
        // cell 6.
        for (int k = 0; k < 16; ++k)
            if (k != 0 && k != 5 && ++counted == i)
                position = k;
        // A float above 0.25 spawns a 2, otherwise a 4, so about one spawn in four is a 4.
        EXPECT_EQ (b.cells[(size_t) position], f > 0.25f ? 2 : 4) << seed;
    }
}

TEST (GameBoard, BestScoreFileHoldsFourBytesWithTheOffset)
{
    TempSettings settings;
    {
        // The board is destroyed before the file is read back, and a fresh board then reloads the
        // saved value.
        GameBoard b (settings.file);
        EXPECT_EQ (b.bestScore, 0);   // missing file
        b.bestScore = 5120;
        b.saveBestScore();
    }
    juce::MemoryBlock data;
    settings.file.loadFileAsData (data);
    ASSERT_EQ (data.getSize(), 4u);
    // The file holds score plus storedScoreOffset as one little-endian 32-bit value.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data.getData()), 5120u + GameBoard::storedScoreOffset);
    EXPECT_EQ (GameBoard (settings.file).bestScore, 5120);

    // Two bytes are fewer than the four needed, so loading falls back to 0.
    settings.file.replaceWithData ("ab", 2);   // too short to hold a value
    EXPECT_EQ (GameBoard (settings.file).bestScore, 0);
}

// A pipe in the file's place would block the window for ever, and a device such as /dev/zero
// would never end a whole-file read: neither is read, and there is no best score.
TEST (GameBoard, BestScoreFileThatIsNoRegularFileIsNotRead)
{
    TempSettings settings;
    settings.file.deleteFile();
    // A named pipe takes the file's place; reading it would wait for a writer that never comes.
    ASSERT_EQ (mkfifo (settings.file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (GameBoard (settings.file).bestScore, 0);
    settings.file.deleteFile();

    // A link to /dev/zero; deleteFile afterwards removes only the link.
    ASSERT_EQ (symlink ("/dev/zero", settings.file.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (GameBoard (settings.file).bestScore, 0);
    settings.file.deleteFile();
}

// Sizes the component to the area the about page gives the game, stops reseeding and leaves one
// row of 2, 2, so a left move merges exactly once.
struct GameFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempSettings settings;
    std::unique_ptr<Component2048> game;

    GameFixture()
    {
        game = std::make_unique<Component2048> (settings.file);
        game->setBounds (0, 0, 732, 278);
        game->board.reseedBeforeSpawn = false;
        game->board.cells.fill (0);
        setRow (game->board, 0, { 2, 2, 0, 0 });
    }

    // Ticks animationSteps + 1 times: the next test shows input reopens only on the tick after the
    // last animation frame.
    void finishAnimation()
    {
        for (int i = 0; i <= game->animationSteps; ++i)
            game->timerCallback();
    }
};

TEST_F (GameFixture, AMoveAnimatesTenFramesAndIgnoresInputMeanwhile)
{
    // The board changes at once; only the input lock and the drawn tiles wait for the animation.
    EXPECT_TRUE (game->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (game->isAcceptingInput());
    EXPECT_EQ (row (game->board, 0)[0], 4);

    const auto during = game->board.cells;
    game->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    // (100, 170) is where RESET is pressed in a later test, so this press shows RESET is ignored
    // too.
    game->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 170.0f },
                                       {}, 1.0f, 0, 0, 0, 0, game.get(), game.get(), juce::Time(), {}, {}, 1, false));
    EXPECT_EQ (game->board.cells, during);   // neither a move nor RESET during the animation

    for (int i = 0; i < game->animationSteps; ++i)
    {
        game->timerCallback();
        EXPECT_FALSE (game->isAcceptingInput()) << i;
    }
    game->timerCallback();
    EXPECT_TRUE (game->isAcceptingInput());
    EXPECT_EQ (game->tiles[0].value, 4);
    // After the final tick the tile for cell 0 sits at its resting place.
    EXPECT_EQ (game->tiles[0].getBounds(), juce::Rectangle<int> (271, 55, 47, 47));
}

TEST_F (GameFixture, BlockedDirectionAndModifiersDoNothingButAreConsumed)
{
    // {2, 4} cannot move left, so the key is consumed but starts no animation and input stays
    // open.
    setRow (game->board, 0, { 2, 4, 0, 0 });
    const auto before = game->board.cells;
    EXPECT_TRUE (game->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (game->isAcceptingInput());
    EXPECT_EQ (game->board.cells, before);

    // Shift+Right and a plain letter are consumed as well, yet change nothing.
    EXPECT_TRUE (game->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (game->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (game->board.cells, before);
}

TEST_F (GameFixture, ReachingFiveThousandIsAnnouncedAndSurvivesReset)
{
    ChangeCounter counter;
    game->addChangeListener (&counter);
    game->board.score = 4996;
    game->handleDirection (GameBoard::left);   // +4: exactly 5000 counts
    // The announcement arrives as a pending message; dispatching delivers it before counting, and
    // it is counted once.
    game->dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    finishAnimation();

    // RESET saves before the new game reloads the best score.
    game->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 170.0f },
                                       {}, 1.0f, 0, 0, 0, 0, game.get(), game.get(), juce::Time(), {}, {}, 1, false));
    // The score was 5000 before RESET; the new game starts at 0, while the best score, reloaded
    // from the file, is 5000.
    EXPECT_EQ (game->board.score, 0);
    EXPECT_EQ (game->getBestScore(), 5000);
    game->removeChangeListener (&counter);
}

// Zero is an empty cell; 2048 and 4096 get different colours, so tiles above 2048 are not painted
// as 2048.
TEST (Component2048Case, TileColours)
{
    EXPECT_EQ (Component2048Case::colourFor (0).getARGB(), 0xff808080u);
    EXPECT_EQ (Component2048Case::colourFor (4).getARGB(), 0xffccccb7u);
    EXPECT_EQ (Component2048Case::colourFor (2048).getARGB(), 0xffffd700u);
    EXPECT_EQ (Component2048Case::colourFor (4096).getARGB(), 0xffffff00u);
}

#include "editor/AboutTab.h"

namespace
{
// The same press as EditorTest.cpp's helper; each anonymous namespace is private to its file.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             1.0f, 0, 0, 0, 0, &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

// Any area other than leftArea is taken as the right corner, (710, 20) on the 732-wide page.
juce::Point<float> pointIn (int area) { return area == AboutTab::leftArea ? juce::Point<float> (20.0f, 20.0f) : juce::Point<float> (710.0f, 20.0f); }
} // namespace

struct AboutFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempSettings settings;
    // The page is built with a null first argument and the temporary file for its game.
    AboutTab page { nullptr, settings.file };
    // Made visible so the tests can see it hide.
    AboutFixture() { page.setBounds (0, 0, 732, 360); page.setVisible (true); }
};

TEST_F (AboutFixture, SecretSequenceRevealsTheGame)
{
    // The game stays hidden before every click of the sequence and appears only after the last.
    for (size_t i = 0; i < AboutTab::secretSequence.size(); ++i)
    {
        EXPECT_FALSE (page.getGame().isVisible()) << i;
        page.mouseDown (pressAt (page, pointIn (AboutTab::secretSequence[i])));
    }
    EXPECT_TRUE (page.getGame().isVisible());
    // The game fills the page below its top 84 pixels, at the same 732 by 278 the game fixture
    // uses.
    EXPECT_EQ (page.getGame().getBounds(), juce::Rectangle<int> (0, 84, 732, 278));
}

TEST_F (AboutFixture, AStrayClickInTheTopBandResetsTheSequence)
{
    page.mouseDown (pressAt (page, pointIn (AboutTab::secretSequence[0])));
    page.mouseDown (pressAt (page, pointIn (AboutTab::secretSequence[1])));
    EXPECT_EQ (page.getClickCount(), 2);
    // (360, 20) is in the top band but in neither corner, so the count drops back to 0.
    page.mouseDown (pressAt (page, { 360.0f, 20.0f }));
    EXPECT_EQ (page.getClickCount(), 0);
}

TEST_F (AboutFixture, MiddleBandClosesThePage)
{
    // (300, 200) lies in the middle band.
    page.mouseDown (pressAt (page, { 300.0f, 200.0f }));
    EXPECT_FALSE (page.isVisible());
}
