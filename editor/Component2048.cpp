/*
 * Plays 2048 on a four-by-four board whose cells, score, best score and move lists live in board.
 * Each accepted move updates board at once, then a one-shot timer restarted every frame slides or
 * grows the tiles over animationSteps frames. Only the last frame snaps them back to their cells
 * and lets input in again through acceptingInput. Two layers of sixteen cases are kept: gridTiles
 * stay at the cells, and tiles move above them. Each move made with the score at or above
 * unlockScore sends a change message, and the best score is saved on reset, quit and destruction.
 */
#include "Component2048.h"

#include "AccessibleControl.h"

#include <cmath>

namespace
{
const juce::Colour boardColour (0xffc0a0a0);
// Cell pitch and board origin; timerCallback repeats the same numbers as 47, 271 and 45 + 10.
constexpr int cellSize = 47;
constexpr int boardLeft = 271;
constexpr int boardTop = 55;

// Inclusive on all four edges.
bool within (juce::Point<float> p, float x0, float x1, float y0, float y1)
{
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}
} // namespace

juce::Colour Component2048Case::colourFor (int value)
{
    // Empty cells get their own colour; any value not listed, such as 4096, falls to the default.
    switch (value)
    {
        case 0:    return juce::Colour (0xff808080);
        case 2:    return juce::Colour (0xffffffff);
        case 4:    return juce::Colour (0xffccccb7);
        case 8:    return juce::Colour (0xffffa500);
        case 16:   return juce::Colour (0xffff4500);
        case 32:   return juce::Colour (0xffff0000);
        case 64:   return juce::Colour (0xffff00ff);
        case 128:  return juce::Colour (0xff8a2be2);
        case 256:  return juce::Colour (0xff7fffd4);
        case 512:  return juce::Colour (0xffadff2f);
        case 1024: return juce::Colour (0xffdaa520);
        case 2048: return juce::Colour (0xffffd700);
        default:   return juce::Colour (0xffffff00);
    }
}

void Component2048Case::paint (juce::Graphics& g)
{
    g.setColour (colourFor (value));
    // The 5-pixel inset leaves a gap between neighbouring cases, and a case shrunk during
    // animation keeps the same inset.
    g.fillRoundedRectangle (5.0f, 5.0f, (float) getWidth() - 10.0f, (float) getHeight() - 10.0f, 4.0f);
    if (value != 0)
    {
        g.setColour (juce::Colours::black);
        g.drawText (juce::String (value), getLocalBounds(), juce::Justification::centred, false);
    }
}

//======================================================================================
Component2048::Component2048() : board()
{
    initialise();
}

Component2048::Component2048 (juce::File settingsFile) : board (std::move (settingsFile))
{
    initialise();
}

void Component2048::initialise()
{
    // gridTiles are added first, so every moving tile lies above the still layer.
    for (auto& t : gridTiles)
        addAndMakeVisible (t);
    for (auto& t : tiles)
        addAndMakeVisible (t);

    newGame();
    // Setting the step equal to the count marks no animation in progress; a move then runs ten
    // frames, restarted every 10 ms.
    animationStep = animationSteps = 10;
    frameInterval = 10;
    setWantsKeyboardFocus (true);
    setTitle ("2048");
    grabKeyboardFocus();
}

Component2048::~Component2048()
{
    stopTimer();
    board.saveBestScore();
}

void Component2048::newGame()
{
    board.newGame();
    board.clearMoves();
    syncTilesWithBoard();
    acceptingInput = true;
}

void Component2048::syncTilesWithBoard()
{
    // Cells are row-major, index 4 * row + column, and both layers take the board's value, so a
    // synced board shows each number on two stacked cases.
    for (size_t i = 0; i < 16; ++i)
    {
        tiles[i].value = board.cells[i];
        gridTiles[i].value = board.cells[i];
        tiles[i].repaint();
        gridTiles[i].repaint();
    }
}

void Component2048::placeTilesAtCells()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // For cell 6, row 1 column 2: x = 271 + 94 = 365, y = 55 + 47 = 102.
            const juce::Rectangle<int> r (boardLeft + cellSize * column, boardTop + cellSize * row, cellSize, cellSize);
            gridTiles[(size_t) (4 * row + column)].setBounds (r);
            tiles[(size_t) (4 * row + column)].setBounds (r);
        }
}

void Component2048::resized()
{
    // While animating, each frame sets the tiles' bounds and the last frame places them, so
    // resizing must not snap them mid-slide.
    if (! isTimerRunning())
        placeTilesAtCells();
}

bool Component2048::handleDirection (int direction)
{
    // Refuses while an animation runs or when the direction moves nothing; returns true only for a
    // move that happened.
    if (! acceptingInput || ! board.canMove (direction))
        return false;

    board.clearMoves();
    // The board reaches its new state, spawned tile included, before the first frame; the
    // animation only shows the change.
    board.move (direction);
    board.spawnTile();
    animationStep = 0;
    startTimer (frameInterval);
    acceptingInput = false;

    // Sent on every successful move while the score is at or above unlockScore, not only when it
    // is first reached.
    if (board.score >= unlockScore)
        sendChangeMessage();
    return true;
}

bool Component2048::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Modified keys do nothing but are still consumed: returning true for every key keeps Tab,
    // Escape and the rest inside the game, so the page's keyPressed never sees them while the game
    // has the focus.
    if (! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()))
    {
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::upKey)         handleDirection (GameBoard::up);
        else if (code == juce::KeyPress::downKey)  handleDirection (GameBoard::down);
        else if (code == juce::KeyPress::leftKey)  handleDirection (GameBoard::left);
        else if (code == juce::KeyPress::rightKey) handleDirection (GameBoard::right);
        else if (acceptingInput && code == juce::KeyPress::escapeKey) saveAndQuit();
        else if (acceptingInput && (code == 'r' || code == 'R')) reset();
    }
    return true;
}

void Component2048::reset()
{
    // The best score is saved before newGame clears the board; repaint redraws the score boxes.
    board.saveBestScore();
    newGame();
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> Component2048::createAccessibilityHandler()
{
    return std::make_unique<AccessibleControl::Handler> (
        *this, juce::AccessibilityRole::group, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces { std::make_unique<AccessibleControl::TextValue> ([this] {
            // Built anew on each query, so a screen reader hears the current score.
            return "score " + juce::String (board.score) + ", best " + juce::String (board.bestScore);
        }) });
}

void Component2048::saveAndQuit()
{
    board.saveBestScore();
    // Once the game is hidden, the page paints its text and links again on its next paint.
    setVisible (false);
}

void Component2048::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // These rectangles match the four white arrow buttons drawn in paint; reset and quit respond
    // only between animations.
    if (within (p, 112.0f, 151.5f, 50.0f, 89.5f))
        handleDirection (GameBoard::up);
    else if (within (p, 67.5f, 107.0f, 94.5f, 134.0f))
        handleDirection (GameBoard::left);
    else if (within (p, 112.0f, 151.5f, 94.5f, 134.0f))
        handleDirection (GameBoard::down);
    else if (within (p, 156.5f, 196.0f, 94.5f, 134.0f))
        handleDirection (GameBoard::right);
    else if (acceptingInput && within (p, 67.5f, 196.0f, 154.0f, 193.5f))
    {
        reset();
    }
    else if (acceptingInput && within (p, 67.5f, 196.0f, 201.5f, 241.0f))
    {
        saveAndQuit();
    }
}

void Component2048::timerCallback()
{
    // One shot per frame: stopped here and restarted at the end, and not restarted after the last
    // frame.
    stopTimer();

    // After the last frame the moving tiles are snapped to their cells and both layers resynced,
    // which also restores the grid values blanked on the first frame.
    if (animationStep >= animationSteps)
    {
        board.clearMoves();
        placeTilesAtCells();
        syncTilesWithBoard();
        acceptingInput = true;
        return;
    }

    // With ten steps c runs 0, 0.19, 0.36 and on to 0.99: step 5 gives progress 0.5 and c 0.75.
    const float progress = 1.0f - (float) animationStep / (float) animationSteps;
    const float c = 1.0f - progress * progress;   // ease-out
    const bool firstFrame = animationStep == 0;

    // moveSources and moveTargets are parallel lists; the case that moves is always the one at the
    // target index.
    for (size_t k = 0; k < board.moveSources.size(); ++k)
    {
        const int source = board.moveSources[k];
        const int target = board.moveTargets[k];
        auto& tile = tiles[(size_t) target];

        // A pair with the same source and target grows in place from the cell's centre.
        if (source == target)
        {
            // On the first frame only, the case takes its final value and the still case below is
            // blanked so it does not show through.
            if (firstFrame)
            {
                tile.toFront (false);
                tile.value = board.cells[(size_t) target];
                gridTiles[(size_t) target].value = 0;
                gridTiles[(size_t) target].repaint();
            }
            // The size scales by c and the offset 23.5 * (1 - c) keeps it centred: at c = 0.75 in
            // cell 0 it is 35 pixels wide at (276, 60).
            const int size = (int) std::floor (47.0f * c);
            const int row = target / 4, column = target % 4;
            const int x = (int) std::floor (47.0f * (float) column + 271.0f + 23.5f * (1.0f - c));
            // 45 + 10 equals boardTop, written as two terms.
            const int y = (int) std::floor (47.0f * (float) row + 45.0f + 23.5f * (1.0f - c)) + 10;
            tile.setBounds (x, y, size, size);
        }
        else
        {
            // On the first frame the source cell's case shows the board's new value there and its
            // still case is blanked, while the target's case, already holding the final value, is
            // drawn back at the source position.
            if (firstFrame)
            {
                tile.toFront (false);
                tiles[(size_t) source].value = board.cells[(size_t) source];
                tile.value = board.cells[(size_t) target];
                gridTiles[(size_t) source].value = 0;
                gridTiles[(size_t) source].repaint();
                tiles[(size_t) source].repaint();
            }
            const float sr = (float) (source / 4), sc = (float) (source % 4);
            const float tr = (float) (target / 4), tc = (float) (target % 4);
            // The position is interpolated between the two cells by c: from cell 0 to cell 3 at c
            // = 0.75, x = floor(2.25 * 47 + 271) = 376.
            const int x = (int) std::floor ((sc * (1.0f - c) + tc * c) * 47.0f + 271.0f);
            const int y = (int) std::floor ((sr * (1.0f - c) + tr * c) * 47.0f + 45.0f) + 10;
            tile.setBounds (x, y, cellSize, cellSize);
        }
        tile.repaint();
    }

    ++animationStep;
    startTimer (frameInterval);
}

void Component2048::paint (juce::Graphics& g)
{
    // Taking the focus on every paint while showing keeps the arrow keys in the game.
    if (isShowing())
        grabKeyboardFocus();

    g.setColour (boardColour);
    g.fillRoundedRectangle (265.0f, 50.0f, 201.0f, 200.0f, 6.0f);
    // Boxes behind the score and best score figures drawn below.
    g.fillRect (276, 20, 80, 20);
    g.fillRect (376, 20, 80, 20);

    g.setColour (juce::Colours::black);
    g.drawText (juce::String (board.score), 266, 10, 100, 40, juce::Justification::centred, false);
    g.drawText (juce::String (board.bestScore), 366, 10, 100, 40, juce::Justification::centred, false);

    g.setColour (juce::Colours::white);
    for (auto [x, y] : { std::pair { 112.0f, 50.0f }, { 67.5f, 94.5f }, { 112.0f, 94.5f }, { 156.5f, 94.5f } })
        g.fillRoundedRectangle (x, y, 39.5f, 39.5f, 4.0f);

    g.setColour (juce::Colours::black);
    g.drawArrow ({ 131.75f, 83.5f, 131.75f, 56.0f }, 1.0f, 13.0f, 8.0f);
    g.drawArrow ({ 131.75f, 100.5f, 131.75f, 128.0f }, 1.0f, 13.0f, 8.0f);
    g.drawArrow ({ 101.0f, 114.25f, 73.5f, 114.25f }, 1.0f, 13.0f, 8.0f);
    g.drawArrow ({ 162.5f, 114.25f, 190.0f, 114.25f }, 1.0f, 13.0f, 8.0f);

    g.setColour (boardColour);
    g.fillRoundedRectangle (67.5f, 154.0f, 128.5f, 35.5f, 4.0f);
    g.fillRoundedRectangle (67.5f, 201.5f, 128.5f, 35.5f, 4.0f);
    g.setColour (juce::Colours::black);
    g.drawFittedText ("RESET", 67, 154, 128, 35, juce::Justification::centred, 1);
    g.drawFittedText ("QUIT", 67, 201, 128, 35, juce::Justification::centred, 1);

    juce::String text ("This is 2048, the sliding-tile puzzle by Gabriele Cirulli, itself inspired by Threes "
                       "by Asher Vollmer and Greg Wohlwend. Slide the tiles with the arrows and join equal "
                       "numbers.\n\n");
    // The closing paragraph depends on whether the best score has reached unlockScore.
    text << (board.bestScore < unlockScore
                 ? "If you are able to get a score higher than 5000, something cool is going to happen !"
                 : "Because your maximum score has been higher than 5000, you have unlocked the HOT new skins "
                   "on every guitar gadget. Enjoy, and thanks for playing !");
    g.setColour (juce::Colours::white);
    g.drawMultiLineText (text, 506, 60, 180);
}
