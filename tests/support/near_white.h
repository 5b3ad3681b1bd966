#pragma once

// Finds the largest block of near-white pixels in a picture of the window: in the dark theme a white
// card or popup left from the light one shows up as one, while light text is only thin strokes.

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace orvel::test {

struct NearWhiteArea {
    // Pixels in the block (counted in whole cells) and where it lies.
    int pixels = 0;
    QRect bounds;
};

inline NearWhiteArea largestNearWhiteArea(const QImage& picture) {
    constexpr int cell = 4;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int columns = image.width() / cell;
    const int rows = image.height() / cell;
    // A cell is white when three quarters of its pixels are.
    std::vector<char> white(size_t(columns) * rows, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int count = 0;
            for (int y = 0; y < cell; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row * cell + y));
                for (int x = 0; x < cell; ++x) {
                    const QRgb pixel = line[column * cell + x];
                    if (qRed(pixel) >= 225 && qGreen(pixel) >= 225 && qBlue(pixel) >= 225) ++count;
                }
            }
            white[size_t(row) * columns + column] = count * 4 >= cell * cell * 3;
        }
    }
    NearWhiteArea largest;
    std::vector<int> stack;
    for (int start = 0; start < columns * rows; ++start) {
        if (white[size_t(start)] != 1) continue;
        int cells = 0;
        QRect bounds;
        stack.push_back(start);
        white[size_t(start)] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++cells;
            const int row = at / columns;
            const int column = at % columns;
            bounds |= QRect(column * cell, row * cell, cell, cell);
            const int neighbours[4][2] = {
                {row - 1, column}, {row + 1, column}, {row, column - 1}, {row, column + 1}};
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[0] >= rows || n[1] < 0 || n[1] >= columns) continue;
                const size_t index = size_t(n[0]) * columns + n[1];
                if (white[index] != 1) continue;
                white[index] = 2;
                stack.push_back(int(index));
            }
        }
        if (cells * cell * cell > largest.pixels) largest = {cells * cell * cell, bounds};
    }
    return largest;
}

} // namespace orvel::test
