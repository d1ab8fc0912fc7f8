#include "document/MapDocument.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/MapSnapshot.h"
#include "rtl/Errors.h"
#include "support/MapTesting.h"
#include "tilemap/TileMapModel.h"

namespace {

using namespace std::chrono_literals;

// A document of a 64 x 64 map of 16-pixel tiles, a source of 8-pixel tiles
// with its tile (1, 1) selected, and every signal the document sends.
class MapDocument : public testing::Test {
 protected:
  MapDocument() {
    Source.SetTileMap(*PatternImage(32, 32), 4, 4);
    Source.SetSelectedTile(TRect{8, 8, 16, 16});
    Preview.NewTileMap(16, 4, 4);
    Document.Recovery().SetClock([this] { return Now; });
  }

 public:
  void Exchange() {
    Document.Select(TRect{16, 0, 32, 16});
    Document.Exchange(Source);
  }
  // A drag of the exchange tool pressed on the tile at APressed, through
  // AThrough, released over the view.
  void Stroke(TStampStroke::TMode AMode, TPoint APressed, const std::vector<TPoint>& AThrough) {
    Document.Select(TRect{APressed.X, APressed.Y, APressed.X + 16, APressed.Y + 16});
    Document.BeginStroke(Source, AMode, false);
    for (const TPoint point : AThrough) Document.StrokeTo(point);
    Document.EndStroke(true);
  }
  static QByteArray Bytes(const QString& AFile) {
    QFile file(AFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AFile.toStdString();
    return file.readAll();
  }
  QString Write(const QString& AName, const TPngImage& AImage) const {
    AImage.SaveToFile(Files.filePath(AName).toStdString());
    return Files.filePath(AName);
  }
  std::vector<bool> ModifiedSignals() const {
    std::vector<bool> values;
    for (const QList<QVariant>& signal : Modified) values.push_back(signal[0].toBool());
    return values;
  }
  std::vector<QString> FileNameSignals() const {
    std::vector<QString> values;
    for (const QList<QVariant>& signal : FileNames) values.push_back(QFileInfo(signal[0].toString()).fileName());
    return values;
  }

  // An instance in a child process that runs AWork on its own document,
  // then ends without clean-up, as a crash ends it, once its
  // recovery copy is written.
  void CrashedInstance(const std::function<void(TMapDocument&)>& AWork) {
    const pid_t child = fork();
    if (child == 0) {
      auto* crashed = new TMapDocument(Files.filePath("recovery"));
      crashed->Recovery().SetClock([this] { return Now; });
      AWork(*crashed);
      crashed->Recovery().WaitForWrite();
      std::_Exit(!testing::Test::HasFailure() && QFile::exists(crashed->Recovery().CopyFile()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  QTemporaryDir Files;
  TErrorBoxes Errors;
  TTileMapModel Source;
  TMapDocument Document{Files.filePath("recovery")};
  TTileMapModel& Preview = Document.Map();
  std::chrono::steady_clock::time_point Now{};
  QSignalSpy Modified{&Document, &TMapDocument::ModifiedChanged};
  QSignalSpy FileNames{&Document, &TMapDocument::FileNameChanged};
};

// A map this program saved opens with its grid; a file without a grid
// chunk, or with one that does not fit its image, with 16 x 16 tiles.
TEST_F(MapDocument, OpenGivesASavedMapItsGridAndAnyOtherSixteenBySixteenTiles) {
  Document.New(24, 5, 3);
  Document.Save(Files.filePath("grid.png"));
  Document.New(16);
  Document.Open(Files.filePath("grid.png"));
  EXPECT_EQ(Preview.TileSize(), 24);
  EXPECT_EQ(Preview.TileCountX(), 5);
  EXPECT_EQ(Preview.TileCountY(), 3);
  EXPECT_EQ(Preview.SelectedTile(), (TRect{0, 0, 24, 24}));
  const std::unique_ptr<TPngImage> resized = PatternImage(64, 72);
  resized->SetChunks({TPngChunk{"bxGd", {0, 0, 0, 24, 0, 0, 0, 5, 0, 0, 0, 3}, TChunkPlace::BeforeIDAT}});
  Document.Open(Write("resized.png", *resized));
  EXPECT_EQ(Preview.TileMap().BitDepth(), 8);
  EXPECT_EQ(Preview.TileSize(), 4);
  EXPECT_EQ(Preview.TileCountX(), 16);
  EXPECT_EQ(Preview.TileCountY(), 16);
  EXPECT_TRUE(Errors.Messages.empty());
}

struct TSmallMapCase {
  int32_t Width, Height;
  TTileGrid Grid;  // what Open and a restore give it
};
void PrintTo(const TSmallMapCase& ACase, std::ostream* AOut) { *AOut << ACase.Width << "x" << ACase.Height; }

class MapDocumentSmallMap : public MapDocument, public testing::WithParamInterface<TSmallMapCase> {
 protected:
  // The grid shows tiles of at least a pixel, all within the map, and the
  // tile at the map's last pixel can be exchanged without an error.
  void ExpectUsable(const TRect& ALastTile) {
    const TSmallMapCase& c = GetParam();
    EXPECT_EQ(Preview.TileSize(), c.Grid.TileSize);
    EXPECT_EQ(Preview.TileCountX(), c.Grid.CountX);
    EXPECT_EQ(Preview.TileCountY(), c.Grid.CountY);
    EXPECT_EQ(Preview.SelectedTile(), (TRect{0, 0, c.Grid.TileSize, c.Grid.TileSize}));
    Document.Select(ALastTile);
    Document.Exchange(Source);
    EXPECT_EQ(Preview.SelectedTile().Left, ALastTile.Left);
    EXPECT_EQ(Preview.SelectedTile().Top, ALastTile.Top);
    EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages[0];
  }
  TRect LastTile() const {
    const TSmallMapCase& c = GetParam();
    const int32_t size = c.Grid.TileSize;
    const int32_t left = (c.Width - 1) / size * size, top = (c.Height - 1) / size * size;
    return TRect{left, top, left + size, top + size};
  }
};

TEST_P(MapDocumentSmallMap, OpensWithTilesOfAPixelAtLeastAndAsManyAsFit) {
  const TSmallMapCase& c = GetParam();
  Document.Open(Write("small.png", *PatternImage(c.Width, c.Height)));
  ExpectUsable(LastTile());
}

// As an older build kept such a map: tiles of width div 16 pixels.
TEST_P(MapDocumentSmallMap, IsRestoredWithTheSameGridWhenItsOwnHadNoPixels) {
  const TSmallMapCase& c = GetParam();
  const int32_t tile = c.Width / 16;
  Document.Restore(TMapState{PatternImage(c.Width, c.Height), tile, 16, 16, TRect{0, 0, tile, tile}, "/maps/small.png"});
  ExpectUsable(LastTile());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapDocumentSmallMap,
                         testing::Values(TSmallMapCase{15, 15, {1, 15, 15}}, TSmallMapCase{1, 1, {1, 1, 1}},
                                         TSmallMapCase{15, 300, {1, 15, 16}}, TSmallMapCase{16, 16, {1, 16, 16}},
                                         TSmallMapCase{300, 7, {7, 16, 1}}));

// New makes 8 bits per sample; a map read from a 16-bit file keeps 16, and
// is saved so.
TEST_F(MapDocument, NewMapsHaveEightBitsAndSixteenBitFilesKeepSixteen) {
  Document.New(16, 2, 3);
  EXPECT_EQ(Preview.TileMap().BitDepth(), 8);
  TPngImage deep(COLOR_RGBALPHA, 16, 32, 48);
  Document.Open(Write("deep.png", deep));
  EXPECT_EQ(Preview.TileMap().BitDepth(), 16);
  Document.Save(Files.filePath("deep-saved.png"));
  TPngImage saved;
  saved.LoadFromFile(Files.filePath("deep-saved.png").toStdString());
  EXPECT_EQ(saved.BitDepth(), 16);
}

struct TSignalCase {
  const char* Name;
  std::vector<std::function<void(MapDocument&)>> Operations;
  std::vector<bool> Modified;       // the values ModifiedChanged sends, in order
  std::vector<QString> FileNames;   // those of FileNameChanged, file names only
};
void PrintTo(const TSignalCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

void Exchange(MapDocument& ADocument) { ADocument.Exchange(); }
void Undo(MapDocument& ADocument) { ADocument.Document.History().Undo(); }
void Redo(MapDocument& ADocument) { ADocument.Document.History().Redo(); }
void Save(MapDocument& ADocument) { ADocument.Document.Save(ADocument.Files.filePath("saved.png")); }
void Open(MapDocument& ADocument) { ADocument.Document.Open(ADocument.Write("map.png", *PatternImage(48, 32))); }
void New(MapDocument& ADocument) { ADocument.Document.New(32); }
void Restore(MapDocument& ADocument) {
  ADocument.Document.Restore(TMapState{PatternImage(32, 16), 8, 4, 2, TRect{0, 0, 8, 8}, "/maps/lost.png"});
}

class MapDocumentSignals : public MapDocument, public testing::WithParamInterface<TSignalCase> {};

TEST_P(MapDocumentSignals, FollowTheModifiedStateAndTheFileName) {
  for (const auto& operation : GetParam().Operations) operation(*this);
  EXPECT_EQ(ModifiedSignals(), GetParam().Modified);
  EXPECT_EQ(FileNameSignals(), GetParam().FileNames);
  EXPECT_EQ(Document.Modified(), !GetParam().Modified.empty() && GetParam().Modified.back());
  EXPECT_EQ(QFileInfo(Document.FileName()).fileName(),
            GetParam().FileNames.empty() ? QString() : GetParam().FileNames.back());
  EXPECT_EQ(Errors.Messages, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Operations, MapDocumentSignals,
    testing::Values(TSignalCase{"Change", {Exchange}, {true}, {}},
                    TSignalCase{"UndoToClean", {Exchange, Exchange, Undo, Undo}, {true, false}, {}},
                    TSignalCase{"RedoFromClean", {Exchange, Undo, Redo}, {true, false, true}, {}},
                    TSignalCase{"Save", {Exchange, Save}, {true, false}, {"saved.png"}},
                    TSignalCase{"UndoPastTheSave", {Exchange, Save, Undo}, {true, false, true}, {"saved.png"}},
                    TSignalCase{"Open", {Open}, {}, {"map.png"}},
                    TSignalCase{"OpenUndone", {Open, Undo}, {true}, {"map.png", ""}},
                    TSignalCase{"OpenOverAChange", {Exchange, Open}, {true, false}, {"map.png"}},
                    TSignalCase{"NewAfterOpen", {Open, New}, {}, {"map.png", ""}},
                    TSignalCase{"NewUndone", {Open, New, Undo}, {true}, {"map.png", "", "map.png"}},
                    TSignalCase{"Restore", {Restore}, {true}, {"lost.png"}},
                    TSignalCase{"RestoreNeverUndoesToClean", {Restore, Exchange, Undo}, {true}, {"lost.png"}}),
    [](const testing::TestParamInfo<TSignalCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MapDocument, AnExchangeUndoesToTheSelectionBeforeItsClick) {
  const TMapSnapshot before = TMapSnapshot::Of(Preview);
  Exchange();
  const TMapSnapshot after = TMapSnapshot::Of(Preview);
  ASSERT_NE(after, before);
  EXPECT_EQ(Document.History().UndoText(), "Exchange");
  Document.History().Undo();
  EXPECT_EQ(TMapSnapshot::Of(Preview), before);
  Document.History().Redo();
  EXPECT_EQ(TMapSnapshot::Of(Preview), after);
}

struct TStepCase {
  const char* Name;
  std::function<void(MapDocument&)> Make;  // from the selection (48, 48, 64, 64)
};
void PrintTo(const TStepCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SelectionOfAStep : public MapDocument, public testing::WithParamInterface<TStepCase> {};

// Clicks that select without a step come between: undo still brings back
// the selection from before the step, redo the one the step left.
TEST_P(SelectionOfAStep, UndoBringsBackTheOneBeforeAndRedoTheOneItLeft) {
  Document.Select(TRect{48, 48, 64, 64});
  const TRect before = Preview.SelectedTile();
  GetParam().Make(*this);
  const TRect after = Preview.SelectedTile();
  ASSERT_EQ(Document.History().Stack().count(), 1);
  for (int round = 0; round < 2; ++round) {
    Document.Select(TRect{0, 0, 8, 8});
    Document.History().Undo();
    EXPECT_EQ(Preview.SelectedTile(), before) << "undone, round " << round;
    Document.Select(TRect{8, 0, 16, 8});
    Document.History().Redo();
    EXPECT_EQ(Preview.SelectedTile(), after) << "redone, round " << round;
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SelectionOfAStep,
    testing::Values(
        TStepCase{"Exchange", [](MapDocument& A) { A.Exchange(); }},
        TStepCase{"Click", [](MapDocument& A) { A.Stroke(TStampStroke::TMode::Path, {16, 0}, {}); }},
        TStepCase{"Drag", [](MapDocument& A) { A.Stroke(TStampStroke::TMode::Path, {0, 16}, {{20, 20}, {60, 20}}); }},
        TStepCase{"Fill", [](MapDocument& A) { A.Stroke(TStampStroke::TMode::Fill, {16, 16}, {{40, 40}}); }},
        TStepCase{"TileGrid", [](MapDocument& A) { A.Document.SetTileSize(8); }},
        TStepCase{"Paste", [](MapDocument& A) { A.Document.Paste(*PatternImage(20, 8)); }},
        TStepCase{"WriteBack",
                  [](MapDocument& A) {
                    TTileMapModel editor;
                    editor.NewTileMap(16, 1, 1);
                    editor.SetSelectedTile(TRect{0, 0, 16, 16});
                    A.Document.WriteBack(editor);
                  }},
        TStepCase{"New", [](MapDocument& A) { A.Document.New(8, 4, 4); }},
        TStepCase{"Open", [](MapDocument& A) { A.Document.Open(A.Write("map.png", *PatternImage(48, 32))); }}),
    [](const testing::TestParamInfo<TStepCase>& AInfo) { return std::string(AInfo.param.Name); });

// Pixel for pixel from the selected tile on, cut to the map; a paste whose
// place lies past the map writes nothing and is no step.
TEST_F(MapDocument, APasteWritesTheBlockAtTheSelectedTileAsOneStep) {
  Document.Select(TRect{48, 16, 64, 32});
  const TMapSnapshot before = TMapSnapshot::Of(Preview);
  const std::unique_ptr<TPngImage> block = PatternImage(20, 8);
  Document.Paste(*block);
  EXPECT_EQ(Preview.SelectedTile(), (TRect{48, 16, 64, 24}));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      ASSERT_EQ(Preview.TileMap().Pixel(48 + x, 16 + y), block->Pixel(x, y)) << x << "," << y;
      ASSERT_EQ(AlphaAt(Preview.TileMap(), 48 + x, 16 + y), AlphaAt(*block, x, y)) << x << "," << y;
    }
  EXPECT_EQ(AlphaAt(Preview.TileMap(), 48, 24), 0);
  EXPECT_EQ(Document.History().UndoText(), "Paste");
  Document.History().Undo();
  EXPECT_EQ(TMapSnapshot::Of(Preview), before);

  Document.Select(TRect{64, 0, 80, 16});
  Document.Paste(*block);
  EXPECT_TRUE(Document.History().CanRedo());
}

TEST_F(MapDocument, TellsEachFileOpenedAndSaved) {
  QSignalSpy opened(&Document, &TMapDocument::Opened), saved(&Document, &TMapDocument::Saved);
  const QString file = Write("map.png", *PatternImage(48, 32));
  Document.Open(file);
  Document.Save(Files.filePath("saved.png"));
  Document.Save(Files.filePath("saved.png"));
  EXPECT_THROW(Document.Open(Files.filePath("missing.png")), std::exception);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].toString(), file);
  EXPECT_EQ(saved.size(), 2);
}

TEST_F(MapDocument, SaveWritesTheMapAndOpenReadsIt) {
  Exchange();
  Document.Save(Files.filePath("saved.png"));
  TPngImage saved;
  saved.LoadFromFile(Files.filePath("saved.png").toStdString());
  EXPECT_TRUE(SamePixels(saved, Preview.TileMap()));
  Document.New(16);
  Document.Open(Files.filePath("saved.png"));
  EXPECT_TRUE(SamePixels(saved, Preview.TileMap()));
  EXPECT_EQ(Preview.TileCountX(), 4) << "the grid it was saved with";
  EXPECT_EQ(Document.History().UndoText(), "Open");
}

// An unreadable file changes nothing: no step, no signal.
TEST_F(MapDocument, OpenOfABadFileRaisesBeforeAnythingChanges) {
  Exchange();
  Modified.clear();
  const TMapSnapshot before = TMapSnapshot::Of(Preview);
  EXPECT_THROW(Document.Open(Files.filePath("missing.png")), std::exception);
  EXPECT_EQ(TMapSnapshot::Of(Preview), before);
  EXPECT_EQ(Document.History().UndoText(), "Exchange");
  EXPECT_TRUE(Modified.isEmpty());
  EXPECT_TRUE(FileNames.isEmpty());
}

// Files that are no PNG, given as the map: each is refused with one error
// naming it, without being read whole or waited on, and the map and its file
// stay as they were. Made in AFolder; the path given to Open.
struct TNotAPng {
  const char* Name;
  std::function<QString(const QString& AFolder)> Make;
  const char* Reason;
  friend void PrintTo(const TNotAPng& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

// What this process has read from files, pipes and devices so far.
int64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  for (std::string name; io >> name;) {
    int64_t value = 0;
    io >> value;
    if (name == "rchar:") return value;
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

class MapDocumentNotAPng : public MapDocument, public testing::WithParamInterface<TNotAPng> {};

TEST_P(MapDocumentNotAPng, IsRefusedAtOnceAndTheMapAndItsFileStay) {
  const QString mapFile = Write("map.png", *PatternImage(32, 32));
  Document.Open(mapFile);
  Exchange();
  const QByteArray mapBytes = Bytes(mapFile);
  const TMapSnapshot before = TMapSnapshot::Of(Preview);
  const QString given = GetParam().Make(Files.path());
  const int64_t readBefore = BytesRead();
  try {
    Document.Open(given);
    ADD_FAILURE() << "opened";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), '"' + given.toStdString() + "\" " + GetParam().Reason);
  }
  EXPECT_LT(BytesRead() - readBefore, 1 << 20);
  EXPECT_EQ(TMapSnapshot::Of(Preview), before);
  EXPECT_EQ(Document.FileName(), mapFile);
  EXPECT_EQ(Document.History().UndoText(), "Exchange");
  EXPECT_EQ(Bytes(mapFile), mapBytes);
  EXPECT_FALSE(Document.FileChangedOnDisk());
}

QString Fifo(const QString& AFolder) {
  const QString fifo = AFolder + "/pipe.png";
  EXPECT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << std::strerror(errno);
  return fifo;
}

QString Folder(const QString& AFolder) {
  EXPECT_TRUE(QDir(AFolder).mkdir("folder.png"));
  return AFolder + "/folder.png";
}

// Zeros that claim 4 GiB and take no disk.
QString SparseZeros(const QString& AFolder) {
  QFile file(AFolder + "/big.png");
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64{4} << 30));
  return file.fileName();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapDocumentNotAPng,
    testing::Values(TNotAPng{"ZeroDevice", [](const QString&) { return QString("/dev/zero"); },
                             "is not a PNG file: it is a device"},
                    TNotAPng{"Fifo", Fifo, "is not a PNG file: it is a pipe"},
                    TNotAPng{"Folder", Folder, "is not a PNG file: it is a folder"},
                    TNotAPng{"SparseZeros", SparseZeros, "is not a PNG file"}),
    [](const testing::TestParamInfo<TNotAPng>& AInfo) { return AInfo.param.Name; });

// Another program's write shows until the document writes the file itself.
TEST_F(MapDocument, TellsAFileChangedOnDiskSinceItWasOpenedOrSaved) {
  const QString file = Write("map.png", *PatternImage(32, 32));
  Document.Open(file);
  EXPECT_FALSE(Document.FileChangedOnDisk());
  Write("map.png", *PatternImage(32, 16));
  EXPECT_TRUE(Document.FileChangedOnDisk());
  Document.Save(file);
  EXPECT_FALSE(Document.FileChangedOnDisk());
  Document.New(16);
  EXPECT_FALSE(Document.FileChangedOnDisk()) << "no file";
}

// An instance opened map.png, changed it and died; another program may
// write the file before the next start restores the copy, or the copy may
// come from a version that kept no stamp. Save must then ask.
struct TRestoredStampCase {
  const char* Name;
  bool WrittenSinceTheCrash, CopyWithoutStamp, Changed;
  friend void PrintTo(const TRestoredStampCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class MapDocumentRestored : public MapDocument, public testing::WithParamInterface<TRestoredStampCase> {
 protected:
  // The crashed instance, in a child process that ends without clean-up.
  void CrashAfterAChangeOf(const QString& AFile) {
    CrashedInstance([&](TMapDocument& ACrashed) {
      ACrashed.Open(AFile);
      Now += 61s;
      ACrashed.Exchange(Source);
    });
  }

  // The copy as a version that kept no stamp wrote it.
  void DropTheStamp() {
    const QStringList copies = QDir(Files.filePath("recovery")).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const std::string copy = Files.filePath("recovery/" + copies[0]).toStdString();
    TPngImage image;
    image.LoadFromFile(copy);
    std::vector<TPngChunk> chunks = image.Chunks();
    for (TPngChunk& chunk : chunks) {
      if (chunk.Name != "bxRc") continue;
      const QByteArray text(reinterpret_cast<const char*>(chunk.Data.data()),
                            static_cast<qsizetype>(chunk.Data.size()));
      const qsizetype lineEnd = text.indexOf('\n');
      const QByteArray old = text.left(lineEnd).split(' ').mid(0, 3).join(' ') + text.mid(lineEnd);
      chunk.Data.assign(old.begin(), old.end());
    }
    image.SetChunks(std::move(chunks));
    image.SaveToFile(copy);
  }
};

TEST_P(MapDocumentRestored, TellsTheFileChangedSinceTheCrashedInstanceReadIt) {
  const QString file = Write("map.png", *PatternImage(64, 64));
  CrashAfterAChangeOf(file);
  if (GetParam().CopyWithoutStamp) DropTheStamp();
  if (GetParam().WrittenSinceTheCrash) Write("map.png", *PatternImage(64, 48));
  Document.OfferRecovery([](const TMapState&, const QDateTime&) { return true; },
                         [](const QString&, const QString&) { return false; });
  ASSERT_EQ(Document.FileName(), file);
  EXPECT_TRUE(Document.Modified());
  EXPECT_EQ(Document.FileChangedOnDisk(), GetParam().Changed);
  Document.Save(file);
  EXPECT_FALSE(Document.FileChangedOnDisk());
}

INSTANTIATE_TEST_SUITE_P(Stamps, MapDocumentRestored,
                         testing::Values(TRestoredStampCase{"Untouched", false, false, false},
                                         TRestoredStampCase{"WrittenSinceTheCrash", true, false, true},
                                         TRestoredStampCase{"CopyWithoutStamp", false, true, true}),
                         [](const testing::TestParamInfo<TRestoredStampCase>& AInfo) { return AInfo.param.Name; });

// The clock says a minute has passed at each change, so a copy is written at once.
TEST_F(MapDocument, TheRecoveryCopyIsKeptWhileTheMapIsModified) {
  const auto change = [this](const std::function<void()>& AChange) {
    Now += 61s;
    AChange();
    Document.Recovery().WaitForWrite();
    return QFile::exists(Document.Recovery().CopyFile());
  };
  EXPECT_TRUE(change([this] { Exchange(); }));
  EXPECT_FALSE(change([this] { Document.History().Undo(); }));
  EXPECT_TRUE(change([this] { Document.History().Redo(); }));
  EXPECT_FALSE(change([this] { Document.Save(Files.filePath("saved.png")); }));
  EXPECT_FALSE(change([this] { Document.Open(Files.filePath("saved.png")); }));
}

// A block painted over part of the map elsewhere, not yet written back: its
// colours and alphas differ from the map's everywhere.
class MapDocumentPendingEdit : public MapDocument {
 protected:
  static TColor BlockColour(int32_t X, int32_t Y) { return RGB(200, X & 255, Y & 255); }
  static uint8_t BlockAlpha(int32_t X, int32_t Y) { return static_cast<uint8_t>(1 + X + Y); }

  void HoldPendingEdit(TMapDocument& ADocument) {
    ADocument.SetPendingEdit([this] { return TMapDocument::TPendingEdit{BlockRect, Block.get()}; });
  }
  // The map of AFile with the block in place.
  std::unique_ptr<TPngImage> Expected(const QString& AFile) const {
    auto map = std::make_unique<TPngImage>();
    map->LoadFromFile(AFile.toStdString());
    for (int32_t y = BlockRect.Top; y < BlockRect.Bottom; ++y)
      for (int32_t x = BlockRect.Left; x < BlockRect.Right; ++x) {
        map->SetPixel(x, y, Block->Pixel(x - BlockRect.Left, y - BlockRect.Top));
        map->AlphaScanline(y)[x] = AlphaAt(*Block, x - BlockRect.Left, y - BlockRect.Top);
      }
    return map;
  }

  const TRect BlockRect{16, 32, 48, 48};
  std::unique_ptr<TPngImage> Block = test_pictures::MakeImage(32, 16, BlockColour, BlockAlpha);
};

// The instance dies a minute into the editing of an unmodified map; the
// next start restores the map with the block as it was painted.
TEST_F(MapDocumentPendingEdit, ACrashDuringAnEditLeavesACopyWithTheBlockAsPainted) {
  const QString file = Write("map.png", *PatternImage(64, 64));
  CrashedInstance([&](TMapDocument& ACrashed) {
    ACrashed.Open(file);
    Now += 61s;
    HoldPendingEdit(ACrashed);
    ASSERT_FALSE(ACrashed.Modified());
  });
  Document.OfferRecovery([](const TMapState&, const QDateTime&) { return true; },
                         [](const QString&, const QString&) { return false; });
  ASSERT_EQ(Document.FileName(), file);
  EXPECT_TRUE(SamePixels(Preview.TileMap(), *Expected(file)));
}

// The pending block keeps a copy of an unmodified map until it ends; the
// map itself never takes the block.
TEST_F(MapDocumentPendingEdit, KeepsACopyOnlyWhileTheBlockIsHeld) {
  const QString file = Write("map.png", *PatternImage(64, 64));
  Document.Open(file);
  const auto copied = [this](const std::function<void()>& AChange) {
    Now += 61s;
    AChange();
    Document.Recovery().WaitForWrite();
    return QFile::exists(Document.Recovery().CopyFile());
  };
  EXPECT_TRUE(copied([this] { HoldPendingEdit(Document); }));
  EXPECT_FALSE(Document.Modified());
  EXPECT_TRUE(SamePixels(Preview.TileMap(), *PatternImage(64, 64)));
  EXPECT_TRUE(copied([this] { Document.PendingEditChanged(); }));
  EXPECT_FALSE(copied([this] { Document.SetPendingEdit({}); }));
  EXPECT_TRUE(copied([this] { Exchange(); }));
  EXPECT_TRUE(copied([this] { HoldPendingEdit(Document); }));
  EXPECT_TRUE(copied([this] { Document.SetPendingEdit({}); }));
}

}  // namespace
