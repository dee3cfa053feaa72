#pragma once

// The save and copy commands on what is drawn on the largest picture in edit mode with the
// line tool, as a LINE save and a LINE copy find it.
namespace tavo::bench {

// Answers commands on standard input, one a line, with the milliseconds each took:
//   plain       the plain save (the temporary picture copied under the BMP name)
//   line        the LINE save of a few strokes (the drawn-on surface written row by row)
//   line-across the LINE save of lines across and down the whole picture
//   copy        the copy command (a snapshot of the drawn-on surface on the clipboard)
//   paste-bmp   the copy command and a paste as image/bmp (the encoding a paste asks for)
//   paste-png   the same as image/png
int measureDrawnOutputs();

// Draws lines across and down the picture, saves them once, copies them and pastes them as BMP and
// then PNG, and prints the peak resident memory after each step, in MiB, one "step: MiB" a line.
int drawnOutputMemory();

} // namespace tavo::bench
