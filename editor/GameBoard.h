#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The rules of the hidden 2048 game: a 4 x 4 board, moves that compact and merge tiles,
// random spawns, and a best score kept in a small file beside the plug-in.
class GameBoard
{
public:
    enum Direction { left = 0, right = 1, up = 2, down = 3 };

    // The best score is stored with this offset added, as one little-endian 32-bit value.
    static constexpr std::uint32_t storedScoreOffset = 0x46524b37;
    static constexpr int unlockScore = 5000;

    GameBoard();
    explicit GameBoard (juce::File settingsFileToUse);

    static juce::File defaultSettingsFile();

    void loadBestScore();
    void saveBestScore() const;

    // Clears the board and the score, spawns two tiles. The best score is read again first.
    void newGame();

    bool canMove (int direction) const;
    // Compacts and merges toward the direction; returns false (and changes nothing) if no
    // tile can move that way.
    bool move (int direction);
    void spawnTile();
    void clearMoves();

    int cell (int row, int column) const { return cells[(size_t) (4 * row + column)]; }

    std::array<int, 16> cells {};
    int score = 0;
    int bestScore = 0;
    juce::Random random;
    bool reseedBeforeSpawn = true;   // tests turn this off to get repeatable spawns
    std::vector<int> moveSources, moveTargets;
    std::vector<std::uint8_t> moveMerged;
    juce::File settingsFile;

private:
    // The four cells of one row or column, ordered from the leading edge backward.
    std::array<int, 4> lineCells (int direction, int line) const;
    void compact (const std::array<int, 4>& line);
    void record (int source, int target, bool merged);
};
