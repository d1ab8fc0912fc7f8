// Crafted files given to Load and Open in the running main window: each is
// either loaded whole (with one notice naming it where it loses precision)
// or refused with one error naming it, leaving the map, the list and the
// views as they were, at a memory cost that follows what the file really
// holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "forms/MainWindow.h"
#include "image/PngFiles.h"
#include "support/Memory.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace pngfiles;

namespace {

constexpr uint32_t Side = 32;

// The rows of PatternImage(Side, Side) as a PNG holds them (RGBA, no filter).
TBytes PatternRows() {
  TBytes rows;
  for (int32_t y = 0; y < static_cast<int32_t>(Side); ++y) {
    rows.push_back(0);
    for (int32_t x = 0; x < static_cast<int32_t>(Side); ++x) {
      const TColor colour = PatternColour(x, y);
      rows.insert(rows.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour), PatternAlpha(x, y)});
    }
  }
  return rows;
}

// The pattern's file with AExtra between its header and its image data,
// which AImageData gives.
TBytes PatternFile(const std::vector<TRawChunk>& AExtra = {}, const TBytes& AImageData = Deflate(PatternRows())) {
  std::vector<TRawChunk> chunks = {Ihdr(Side, Side, 8, 6)};
  chunks.insert(chunks.end(), AExtra.begin(), AExtra.end());
  chunks.push_back({"IDAT", AImageData});
  chunks.push_back({"IEND", {}});
  return PngBytes(chunks);
}

// The pattern at 16 bits per sample, each high byte the pattern's and the
// low byte another: finer steps than the image keeps.
TBytes FinerPatternFile() {
  const TBytes rows = PatternRows();
  const size_t rowBytes = 1 + 4 * Side;
  TBytes finer;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i % rowBytes == 0)
      finer.push_back(rows[i]);
    else
      finer.insert(finer.end(), {rows[i], static_cast<uint8_t>(rows[i] ^ 0x5A)});
  return PngBytes({Ihdr(Side, Side, 16, 6), {"IDAT", Deflate(finer)}, {"IEND", {}}});
}

constexpr size_t HeaderEnd = 8 + 25;  // the signature and IHDR

// The pattern's file with one byte changed.
TBytes Flipped(size_t AAt) {
  TBytes file = PatternFile();
  file[AAt] ^= 0x20;
  return file;
}

TBytes Cut(TBytes ABytes, size_t ASize) {
  ABytes.resize(ASize);
  return ABytes;
}

// An empty chunk right after IHDR whose length then says ALength bytes, the
// rest of the pattern's file following as if it were the chunk's data.
TBytes ChunkClaiming(uint32_t ALength, const std::string& AName) {
  TBytes file = PatternFile({{AName, {}}});
  for (size_t i = 0; i < 4; ++i) file[HeaderEnd + i] = static_cast<uint8_t>(ALength >> (24 - 8 * i));
  return file;
}

enum class TOutcome { Loads, LoadsWithNotice, Refused, EntersFolder };

// The bytes are made when the test runs, not kept by the table.
struct THostileFile {
  const char* Name;
  std::function<TBytes()> Bytes;  // none for a folder
  TOutcome Outcome;
  std::string Reason;  // what the error says besides the file's name
  friend void PrintTo(const THostileFile& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

const THostileFile HostileFiles[] = {
    {"Claims100000x100000", [] { return Claiming(100'000, 100'000); }, TOutcome::Refused, " is too large: 100000 x 100000"},
    {"Row65537Wide",
     [] { return PngBytes({Ihdr(65'537, 1, 8, 6), {"IDAT", Deflate(TBytes(1 + 4 * 65'537, 0))}, {"IEND", {}}}); },
     TOutcome::Refused, " is too large: 65537 x 1"},
    {"HeaderWithoutImageData", [] { return PngBytes({Ihdr(Side, Side, 8, 6), {"IEND", {}}}); }, TOutcome::Refused,
     " is damaged: "},
    {"ImageDataCutShort", [] { return PatternFile({}, Cut(Deflate(PatternRows()), 200)); }, TOutcome::Refused,
     " is damaged: "},
    {"FileEndsInImageData", [] { return Cut(PatternFile(), HeaderEnd + 100); }, TOutcome::Refused,
     " is damaged: the file ends too early"},
    {"ChunkClaiming3GB", [] { return ChunkClaiming(3'000'000'000u, "tEXt"); }, TOutcome::Refused, " is damaged: "},
    {"ChunkClaiming2GiB", [] { return ChunkClaiming(0x7FFF'FFFFu, "prVt"); }, TOutcome::Refused, " is damaged: "},
    {"TextChunkOf50MB", [] { return PatternFile({{"tEXt", Bytes("Comment" + std::string(1, '\0') + std::string(50'000'000, 'a'))}}); },
     TOutcome::Loads, ""},
    {"InflatesTo4GiB", [] { return PatternFile({}, DeflateWithZeros(PatternRows(), 4096)); }, TOutcome::Refused,
     " is damaged: the image data holds far more than the image"},
    {"WrongHeaderCrc", [] { return Flipped(HeaderEnd - 1); }, TOutcome::Refused, " is damaged: "},
    {"WrongImageDataCrc", [] { return Flipped(PatternFile().size() - 12 - 1); }, TOutcome::Refused, " is damaged: "},
    {"Empty", [] { return TBytes(); }, TOutcome::Refused, " is not a PNG file"},
    {"Folder", nullptr, TOutcome::EntersFolder, ""},
    {"SixteenBitsOfFinerSteps", FinerPatternFile, TOutcome::LoadsWithNotice, ""},
};

enum class TCommand { Load, Open };
void PrintTo(TCommand ACommand, std::ostream* AOut) { *AOut << (ACommand == TCommand::Load ? "Load" : "Open"); }

class HostileFile : public MainWindow, public testing::WithParamInterface<std::tuple<THostileFile, TCommand>> {
 protected:
  // A tile set in the list and a small map opened, unmodified.
  HostileFile() {
    Load(Write("tiles.png", *PatternImage(64, 64)));
    TModalAnswers answers;
    answers.Then(ChooseFile(Write("map.png", *PatternImage(48, 48))));
    Form1->Open1->trigger();
  }

  // The command given AFile, with every window it opens answered.
  void Give(TCommand ACommand, const QString& AFile, TOutcome AOutcome) {
    TModalAnswers answers;
    answers.Then(ChooseFile(AFile));
    if (AOutcome == TOutcome::EntersFolder) answers.Then(ExpectFolder(AFile));
    if (AOutcome == TOutcome::LoadsWithNotice) answers.Then(ExpectNotice(AFile));
    if (ACommand == TCommand::Load && Loads(AOutcome)) answers.Then(ChooseCounts(1, 1));
    if (ACommand == TCommand::Load)
      Form1->btnLoad->click();
    else
      Form1->Open1->trigger();
  }

  // The file dialog, still open, shows the folder; a person closes it then.
  static TModalAnswers::TAnswer ExpectFolder(const QString& AFolder) {
    return [AFolder](QWidget& ADialog) {
      auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
      ASSERT_TRUE(dialog);
      EXPECT_EQ(dialog->directory().absolutePath(), AFolder);
      dialog->close();
    };
  }

  // A notice naming the file, which a person acknowledges.
  static TModalAnswers::TAnswer ExpectNotice(const QString& AFile) {
    return [AFile](QWidget& ABox) {
      auto* box = qobject_cast<QMessageBox*>(&ABox);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->icon(), QMessageBox::Information);
      EXPECT_THAT(box->text().toStdString(), HasSubstr(AFile.toStdString() + " has 16 bits per sample"));
      box->accept();
    };
  }

  static bool Loads(TOutcome AOutcome) { return AOutcome == TOutcome::Loads || AOutcome == TOutcome::LoadsWithNotice; }
};

TEST_P(HostileFile, LoadsWholeOrGivesOneErrorNamingItAndChangesNothing) {
  const THostileFile& file = std::get<0>(GetParam());
  const TCommand command = std::get<1>(GetParam());
  const TState before = State();
  const QString path = Path("hostile.png");
  if (file.Bytes)
    pngfiles::WriteBytes(path.toStdString(), file.Bytes());
  else
    fs::create_directory(path.toStdString());
  const int64_t growth = memory::PeakGrowthKiB([&] { Give(command, path, file.Outcome); });
  const int64_t peak = memory::PeakKiB();
  std::printf("%s: %s; peak memory %lld MiB, %lld MiB more than before\n", file.Name,
              Errors.Messages.empty() ? "no error" : Errors.Messages.front().c_str(), static_cast<long long>(peak >> 10),
              static_cast<long long>(growth >> 10));

  if (Loads(file.Outcome)) {
    EXPECT_TRUE(Errors.Messages.empty());
    const TPngImage& loaded = command == TCommand::Load ? TileSet(Form1->NameList->count() - 1).Map() : PreviewView->TileMap();
    EXPECT_TRUE(SamePixels(loaded, *PatternImage(Side, Side)));
    if (command == TCommand::Load) {
      EXPECT_EQ(Form1->NameList->item(1)->text(), "hostile.png");
    }
  } else {
    if (file.Outcome == TOutcome::Refused) {
      EXPECT_THAT(Errors.Messages,
                  ElementsAre(AllOf(HasSubstr('"' + path.toStdString() + '"'), HasSubstr(file.Reason))));
    } else {
      EXPECT_TRUE(Errors.Messages.empty());
    }
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *PatternImage(48, 48)));
    EXPECT_TRUE(SamePixels(TileSet(0).Map(), *PatternImage(64, 64)));
  }
  if (memory::UnderAddressSanitizer) GTEST_SKIP() << "memory measured without AddressSanitizer only";
  EXPECT_LT(peak, 512 * 1024) << "KiB";
}

INSTANTIATE_TEST_SUITE_P(Crafted, HostileFile,
                         testing::Combine(testing::ValuesIn(HostileFiles), testing::Values(TCommand::Load, TCommand::Open)),
                         [](const testing::TestParamInfo<std::tuple<THostileFile, TCommand>>& AInfo) {
                           return std::string(std::get<0>(AInfo.param).Name) +
                                  (std::get<1>(AInfo.param) == TCommand::Load ? "_Load" : "_Open");
                         });

}  // namespace
