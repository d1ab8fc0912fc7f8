#pragma once

#include <optional>

class QListWidget;
class TTileSetLibrary;

// AList shows ALibrary from now on: a row for each tile set, by its name, in
// the library's order. The row of a tile set added becomes the only one
// selected, as the user just chose it. AList must start empty; it keeps its
// rows when the library goes.
void ListTileSets(QListWidget& AList, TTileSetLibrary& ALibrary);
// The row of AList's first selected item, if any: the tile set it names.
std::optional<int> SelectedRow(const QListWidget& AList);
