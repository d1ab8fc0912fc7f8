/*
 * Turns a PNG file or an image in memory into a named container of tiles and keeps it in an
 * ordered list. Load reads the file and hands the sheet to Add, which gets a grid from GridOf,
 * cuts the sheet, records the grid, and only then appends the container and signals. Access by
 * index goes through one range check.
 */
#include "tileset/TileSetLibrary.h"

#include <QFileInfo>
#include <filesystem>
#include <utility>

#include "image/PngImage.h"
#include "rtl/Errors.h"

namespace {

// ACounts as a grid of ASheet, named AName; raises when they do not fit.
TSheetGrid GivenGrid(const QString& AName, const TPngImage& ASheet, TTileCounts ACounts) {
  TSheetGrid grid(ASheet.Width(), ASheet.Height());
  grid.SetCounts(ACounts.X, ACounts.Y);
  if (const std::string refusal = grid.Refusal(); !refusal.empty())
    throw Exception(QString("%1 has %2 x %3 pixels: %4 x %5 tiles do not fit in it. %6")
                        .arg(AName)
                        .arg(ASheet.Width())
                        .arg(ASheet.Height())
                        .arg(ACounts.X)
                        .arg(ACounts.Y)
                        .arg(QString::fromStdString(refusal))
                        .toStdString());
  return grid;
}

}  // namespace

TTileSetLibrary::TTileSetLibrary(TSheetGridMemory AGrids, TAskGrid AAskGrid, TTellLostPrecision ATellLostPrecision,
                                 QObject* AOwner)
    : QObject(AOwner),
      FGrids(std::move(AGrids)),
      FAskGrid(std::move(AAskGrid)),
      FTellLostPrecision(std::move(ATellLostPrecision)) {}

TTileSetLibrary::~TTileSetLibrary() {
  // Reset in a loop because a vector does not promise the order in which it destroys its elements.
  for (TTileSet& tileSet : FTileSets) tileSet.Container.reset();
}

size_t TTileSetLibrary::Checked(int AIndex) const {
  // The negative test must come before the cast, which would turn -1 into a huge size_t.
  if (AIndex < 0 || AIndex >= Count()) throw ERangeError();
  return static_cast<size_t>(AIndex);
}

TMapContainer& TTileSetLibrary::At(int AIndex) const { return *FTileSets[Checked(AIndex)].Container; }

const QString& TTileSetLibrary::Name(int AIndex) const { return FTileSets[Checked(AIndex)].Name; }

TMapContainer* TTileSetLibrary::Load(const QString& AFile, std::optional<TTileCounts> ACounts) {
  auto sheet = std::make_unique<TPngImage>();
  sheet->LoadFromFile(std::filesystem::path(AFile.toStdU16String()));
  // Told before the grid is settled, so the notice also comes for a load that is then cancelled or
  // refused.
  FTellLostPrecision(*sheet, AFile);
  sheet->CreateAlpha();
  return Add(QFileInfo(AFile).fileName(), std::move(sheet), ACounts);
}

// The library changes only at the end, where the new container takes the
// tiles.
TMapContainer* TTileSetLibrary::Add(const QString& AName, std::unique_ptr<TPngImage> ASheet,
                                    std::optional<TTileCounts> ACounts, std::optional<TTileCounts> AOffered) {
  const std::optional<TSheetGrid> grid = GridOf(AName, *ASheet, ACounts, AOffered);
  if (!grid) return nullptr;
  auto container = std::make_unique<TMapContainer>(grid->Cut(*ASheet), grid->Numbers().CountX, grid->Numbers().CountY);
  // Taken before the move below empties container. It stays valid as the vector grows, since only
  // the owning pointer moves.
  TMapContainer* tileSet = container.get();
  // A store that raises here leaves the list as it was.
  FGrids.Remember(*grid);
  FTileSets.push_back(TTileSet{AName, std::move(container)});
  emit Added(Count() - 1);
  return tileSet;
}

std::optional<TSheetGrid> TTileSetLibrary::GridOf(const QString& AName, const TPngImage& ASheet,
                                                  std::optional<TTileCounts> ACounts,
                                                  std::optional<TTileCounts> AOffered) {
  if (ACounts) return GivenGrid(AName, ASheet, *ACounts);
  TSheetGrid offered = FGrids.GridFor(ASheet.Width(), ASheet.Height());
  // Refusal is not asked here, unlike for ACounts: these counts are only a proposal.
  if (AOffered) offered.SetCounts(AOffered->X, AOffered->Y);
  return FAskGrid(ASheet, offered);
}

void TTileSetLibrary::Remove(int AIndex) {
  const size_t index = Checked(AIndex);
  // The container is gone before Removed is sent, so a receiver has only the old index. With tile
  // sets 0, 1 and 2, removing 1 leaves the former 2 at index 1.
  FTileSets.erase(FTileSets.begin() + static_cast<std::ptrdiff_t>(index));
  emit Removed(AIndex);
}
