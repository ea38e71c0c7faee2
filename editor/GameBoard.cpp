/*
 * Keeps a 4 x 4 board as sixteen row-major cell values, a score, and a best score stored in a
 * small file. A move first checks canMove. Then, for each of the four lines that lineCells orders
 * from the leading edge backward, it compacts the tiles, merges equal neighbours and compacts
 * again. Every slide, merge and spawn is appended to the three parallel move vectors. The entries
 * pile up until clearMoves empties them. newGame reads the best score again, empties the board and
 * spawns two tiles.
 */
#include "GameBoard.h"

#include "core/SmallFile.h"

GameBoard::GameBoard() : GameBoard (defaultSettingsFile()) {}

GameBoard::GameBoard (juce::File settingsFileToUse) : settingsFile (std::move (settingsFileToUse))
{
    // The best score is known as soon as the board exists, before any game starts.
    loadBestScore();
}

juce::File GameBoard::defaultSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile)
        .getParentDirectory()
        .getChildFile ("Fretwerk.ini");
}

void GameBoard::loadBestScore()
{
    // It is zeroed first so that every early return leaves 0 rather than an older value.
    bestScore = 0;
    // Only a regular file is opened (a pipe or a device in its place would block the window or
    // never end), and only its first four bytes are read.
    if (! SmallFile::isRegular (settingsFile))
        return;

    juce::FileInputStream in (settingsFile);
    char data[4] = {};
    // A file too short to hold a whole value counts as no score at all.
    if (in.failedToOpen() || in.read (data, 4) != 4)
        return;

    // The bytes are read as little-endian on any host, which matches what saveBestScore writes.
    const auto stored = juce::ByteOrder::littleEndianInt (data);
    // Subtracting the offset in unsigned arithmetic undoes the save: a best score of 100 is stored
    // as offset + 100 and reads back as 100.
    bestScore = (int) (stored - storedScoreOffset);
}

void GameBoard::saveBestScore() const
{
    // The addition wraps as unsigned. swapIfBigEndian puts the bytes in little-endian order in
    // memory on every host.
    const auto stored = juce::ByteOrder::swapIfBigEndian ((std::uint32_t) bestScore + storedScoreOffset);
    settingsFile.replaceWithData (&stored, sizeof (stored));   // failures are ignored on purpose
}

void GameBoard::newGame()
{
    loadBestScore();
    cells.fill (0);
    score = 0;
    spawnTile();
    spawnTile();
}

void GameBoard::clearMoves()
{
    moveSources.clear();
    moveTargets.clear();
    moveMerged.clear();
}

void GameBoard::record (int source, int target, bool merged)
{
    moveSources.push_back (source);
    moveTargets.push_back (target);
    moveMerged.push_back (merged ? 1 : 0);
}

void GameBoard::spawnTile()
{
    int empty = 0;
    for (int v : cells)
        empty += v == 0 ? 1 : 0;
    // A full board spawns nothing and records nothing.
    if (empty == 0)
        return;

    if (reseedBeforeSpawn)
        random.setSeedRandomly();
    const float f = random.nextFloat();
    // f is drawn before which, so one seed always yields the same value and cell.
    int which = random.nextInt (empty);

    for (int i = 0; i < 16; ++i)
    {
        // This picks the which-th empty cell in row-major order. With empty cells 3, 7 and 9 and
        // which = 1, cell 3 tests 1 and counts down to 0, so the tile lands on cell 7.
        if (cells[(size_t) i] == 0 && which-- == 0)
        {
            // nextFloat lies in [0, 1), so a 4 appears for about a quarter of its range and a 2
            // otherwise.
            cells[(size_t) i] = f > 0.25f ? 2 : 4;
            // A spawn is recorded with the same source and target and no merge.
            record (i, i, false);
            return;
        }
    }
}

std::array<int, 4> GameBoard::lineCells (int direction, int line) const
{
    std::array<int, 4> result {};
    for (int p = 0; p < 4; ++p)
    {
        switch (direction)
        {
            case left:  result[(size_t) p] = 4 * line + p; break;
            case right: result[(size_t) p] = 4 * line + 3 - p; break;
            case up:    result[(size_t) p] = 4 * p + line; break;
            default:    result[(size_t) p] = 4 * (3 - p) + line; break;
        }
    }
    return result;
}

bool GameBoard::canMove (int direction) const
{
    // Out-of-range directions fall here, so move never reaches lineCells with them.
    if (direction < left || direction > down)
        return false;

    for (int line = 0; line < 4; ++line)
    {
        const auto c = lineCells (direction, line);
        // A tile can move if the cell in front of it is free or holds the same value.
        for (int p = 1; p < 4; ++p)
        {
            const int v = cells[(size_t) c[(size_t) p]];
            const int ahead = cells[(size_t) c[(size_t) (p - 1)]];
            if (v != 0 && (ahead == 0 || ahead == v))
                return true;
        }
    }
    return false;
}

// Each empty position pulls the nearest later tile forward and records the slide. The values 0, 2,
// 0, 4 become 2, 0, 0, 4 and then 2, 4, 0, 0.
void GameBoard::compact (const std::array<int, 4>& line)
{
    for (int p = 0; p < 4; ++p)
    {
        if (cells[(size_t) line[(size_t) p]] != 0)
            continue;
        for (int q = p + 1; q < 4; ++q)
        {
            if (cells[(size_t) line[(size_t) q]] != 0)
            {
                cells[(size_t) line[(size_t) p]] = cells[(size_t) line[(size_t) q]];
                cells[(size_t) line[(size_t) q]] = 0;
                record (line[(size_t) q], line[(size_t) p], false);
                break;
            }
        }
    }
}

bool GameBoard::move (int direction)
{
    if (! canMove (direction))
        return false;

    for (int lineIndex = 0; lineIndex < 4; ++lineIndex)
    {
        const auto line = lineCells (direction, lineIndex);
        compact (line);

        // A merge zeroes the cell behind it, so the next pair starts on an empty front and each
        // tile merges at most once. 2, 2, 2, 2 gives 4, 0, 4, 0, which compacts to 4, 4, 0, 0 and
        // adds 8 to the score.
        for (int p = 0; p < 3; ++p)
        {
            auto& front = cells[(size_t) line[(size_t) p]];
            auto& behind = cells[(size_t) line[(size_t) (p + 1)]];
            if (front != 0 && front == behind)
            {
                front *= 2;
                behind = 0;
                score += front;
                record (line[(size_t) (p + 1)], line[(size_t) p], true);
            }
        }

        // This second pass closes the gaps that the merges left.
        compact (line);
    }

    // This raises the best score in memory only; saveBestScore is what writes the file.
    bestScore = juce::jmax (bestScore, score);
    return true;
}
