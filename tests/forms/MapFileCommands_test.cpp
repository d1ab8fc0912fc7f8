// The file commands' rules as tables of scripted answers: which questions
// they ask in which order, what each answer does, and what is written or
// read, on a real document, with no window and no message box.
#include "forms/MapFileCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/MapDocument.h"
#include "forms/RecentMaps.h"
#include "forms/UserSettings.h"
#include "image/PngFiles.h"
#include "support/MapTesting.h"

using testing::ElementsAre;

namespace {

// The one place these tests make a document, its recovery copies in
// ARecoveryFolder.
std::shared_ptr<TMapDocument> MakeDocument(const QString& ARecoveryFolder) {
  return std::make_shared<TMapDocument>(ARecoveryFolder);
}

enum class TCommand { New, Open, OpenFile, OpenRecent, Save, SaveAs, MayDiscard };

// The document before the command: a blank map of 2 x 2 tiles, saved as
// "map.png" or not, changed since or not, that file written by another
// program since or not.
struct TStart {
  bool Saved, Modified, ChangedOnDisk;
};

// Answers are the buttons' texts; a file dialog's answer is a name in the
// test's folder, "" cancelling it; the size of a new map is "OK" or
// "Cancel". Events are the questions asked ("discard? map.png", "changed?",
// "replace?", the dialogs "open?", "save as?" and "size?", the notices
// "gone" and "16 bits") and the files the document read and wrote, in order.
struct TCase {
  std::string Name;
  TStart Start;
  TCommand Command;
  const char* Given;  // the file the command is given, in the test's folder
  std::vector<std::string> Answers;
  std::vector<std::string> Events;
  std::optional<bool> Returns;  // for the commands that tell whether they went on
  bool Modified;                // the document's after the command
  const char* File;             // likewise
  bool Raises = false;
  friend void PrintTo(const TCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

constexpr TStart NewMap{false, false, false}, ModifiedNewMap{false, true, false}, SavedMap{true, false, false},
    ModifiedMap{true, true, false}, ChangedOnDisk{true, true, true};
using C = TCommand;

const TCase Cases[] = {
    // What discarding a modified map asks, and what each answer does.
    {"UnmodifiedMayGoWithoutAQuestion", SavedMap, C::MayDiscard, "", {}, {}, true, false, "map.png"},
    {"DiscardGoesOnUnsaved", ModifiedNewMap, C::MayDiscard, "", {"Discard"}, {"discard? new map"}, true, true, ""},
    {"CancelStays", ModifiedNewMap, C::MayDiscard, "", {"Cancel"}, {"discard? new map"}, false, true, ""},
    {"SaveOfANewMapAsksForAFile", ModifiedNewMap, C::MayDiscard, "", {"Save", "new"},
     {"discard? new map", "save as?", "saved new.png"}, true, false, "new.png"},
    {"SaveCancelledInItsDialogStays", ModifiedNewMap, C::MayDiscard, "", {"Save", ""},
     {"discard? new map", "save as?"}, false, true, ""},
    {"SaveWritesTheMapsFile", ModifiedMap, C::MayDiscard, "", {"Save"}, {"discard? map.png", "saved map.png"}, true,
     false, "map.png"},
    {"SaveOverAChangedFileAsksAgain", ChangedOnDisk, C::MayDiscard, "", {"Save", "Replace"},
     {"discard? map.png", "changed? map.png", "saved map.png"}, true, false, "map.png"},
    {"AFailingSaveStays", ModifiedNewMap, C::MayDiscard, "", {"Save", "missing/map"},
     {"discard? new map", "save as?"}, std::nullopt, true, "", true},
    // Save and Save As.
    {"SaveAsksNothingOfItsOwnUnchangedFile", SavedMap, C::Save, "", {}, {"saved map.png"}, true, false, "map.png"},
    {"SaveWithoutAFileIsSaveAs", ModifiedNewMap, C::Save, "", {"new"}, {"save as?", "saved new.png"}, true, false,
     "new.png"},
    {"ChangedOnDiskReplaced", ChangedOnDisk, C::Save, "", {"Replace"}, {"changed? map.png", "saved map.png"}, true,
     false, "map.png"},
    {"ChangedOnDiskSavedAs", ChangedOnDisk, C::Save, "", {"Save As", "other"},
     {"changed? map.png", "save as?", "saved other.png"}, true, false, "other.png"},
    {"ChangedOnDiskCancelled", ChangedOnDisk, C::Save, "", {"Cancel"}, {"changed? map.png"}, false, true, "map.png"},
    {"SaveAsAddsPng", ModifiedMap, C::SaveAs, "", {"map.v2"}, {"save as?", "saved map.v2.png"}, true, false,
     "map.v2.png"},
    {"SaveAsAsksWhereOnlyPngMakesAnExistingName", ModifiedMap, C::SaveAs, "", {"taken", "Yes"},
     {"save as?", "replace? taken.png", "saved taken.png"}, true, false, "taken.png"},
    {"SaveAsNoGoesBackToTheDialog", ModifiedMap, C::SaveAs, "", {"taken", "No", ""},
     {"save as?", "replace? taken.png", "save as?"}, false, true, "map.png"},
    {"SaveAsLeavesANameTheDialogGaveToIt", ModifiedMap, C::SaveAs, "", {"taken.png"},
     {"save as?", "saved taken.png"}, true, false, "taken.png"},
    {"SaveAsFailing", ModifiedMap, C::SaveAs, "", {"missing/map"}, {"save as?"}, std::nullopt, true, "map.png", true},
    // New and the ways of opening a map.
    {"NewAfterDiscard", ModifiedMap, C::New, "", {"Discard", "OK"}, {"discard? map.png", "size?"}, std::nullopt, false,
     ""},
    {"NewCancelledAtTheQuestion", ModifiedMap, C::New, "", {"Cancel"}, {"discard? map.png"}, std::nullopt, true,
     "map.png"},
    {"NewCancelledAtItsSize", SavedMap, C::New, "", {"Cancel"}, {"size?"}, std::nullopt, false, "map.png"},
    {"OpenAfterSave", ModifiedMap, C::Open, "", {"Save", "open.png"},
     {"discard? map.png", "saved map.png", "open?", "opened open.png"}, std::nullopt, false, "open.png"},
    {"OpenCancelledInItsDialog", SavedMap, C::Open, "", {""}, {"open?"}, std::nullopt, false, "map.png"},
    {"OpenTellsOfLostPrecision", NewMap, C::Open, "", {"deep.png"}, {"open?", "opened deep.png", "16 bits deep.png"},
     std::nullopt, false, "deep.png"},
    {"OpenAFileGivenAsks", ModifiedMap, C::OpenFile, "open.png", {"Cancel"}, {"discard? map.png"}, std::nullopt, true,
     "map.png"},
    {"OpenAFileGiven", NewMap, C::OpenFile, "open.png", {}, {"opened open.png"}, std::nullopt, false, "open.png"},
    {"OpenRecentAsksAndOpens", ModifiedMap, C::OpenRecent, "open.png", {"Discard"},
     {"discard? map.png", "opened open.png"}, std::nullopt, false, "open.png"},
    {"OpenRecentOfAMissingFileTellsOnly", ModifiedMap, C::OpenRecent, "gone.png", {}, {"gone gone.png"}, std::nullopt,
     true, "map.png"},
};

class MapFileCommands : public testing::Test {
 protected:
  MapFileCommands() {
    TUserSettings().Clear();
    pngfiles::WriteBytes(FilePath("taken.png"), pngfiles::Bytes("taken"));
    PatternImage(32, 16)->SaveToFile(FilePath("open.png"));
    std::filesystem::copy_file(pngfiles::Suite / "basn6a16.png", FilePath("deep.png"));
    Document->New(16, 2, 2);
  }

  QString Path(const QString& AName) const { return AName.isEmpty() ? QString() : Files.filePath(AName); }
  std::filesystem::path FilePath(const QString& AName) const { return Path(AName).toStdString(); }

  // The document as AStart has it, then the commands on it.
  void Begin(const TStart& AStart) {
    if (AStart.Saved) Document->Save(Path("map.png"));
    if (AStart.Modified) Document->SetTileSize(8);
    if (AStart.ChangedOnDisk) pngfiles::WriteBytes(FilePath("map.png"), pngfiles::Bytes("another program's"));
    Commands = std::make_unique<TMapFileCommands>(*Document, *Recent, ScriptedQuestions());
    for (auto signal : {&TMapDocument::Opened, &TMapDocument::Saved})
      QObject::connect(Document.get(), signal, [this, signal](const QString& AFile) {
        Events.push_back((signal == &TMapDocument::Opened ? "opened " : "saved ") + Name(AFile));
      });
  }

  std::optional<bool> Run(TCommand ACommand, const QString& AGiven) {
    switch (ACommand) {
      case TCommand::New:
        Commands->New();
        return std::nullopt;
      case TCommand::Open:
        Commands->Open();
        return std::nullopt;
      case TCommand::OpenFile:
        Commands->OpenFile(Path(AGiven));
        return std::nullopt;
      case TCommand::OpenRecent:
        Commands->OpenRecent(Path(AGiven));
        return std::nullopt;
      case TCommand::Save:
        return Commands->Save();
      case TCommand::SaveAs:
        return Commands->SaveAs();
      case TCommand::MayDiscard:
        return Commands->MayDiscard();
    }
    return std::nullopt;
  }

  static std::string Name(const QString& AFile) { return QFileInfo(AFile).fileName().toStdString(); }

  // AQuestion joins the events; the script's next answer answers it.
  std::string Answer(const std::string& AQuestion) {
    Events.push_back(AQuestion);
    if (Answers.empty()) {
      ADD_FAILURE() << "no answer for " << AQuestion;
      return "Cancel";
    }
    std::string answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  std::optional<QString> ChosenFile(const std::string& ADialog) {
    const std::string answer = Answer(ADialog);
    if (answer.empty()) return std::nullopt;
    return Path(QString::fromStdString(answer));
  }

  TMapFileCommands::TAsk ScriptedQuestions() {
    using TDiscard = TMapFileCommands::TDiscardAnswer;
    using TChanged = TMapFileCommands::TChangedAnswer;
    TMapFileCommands::TAsk ask;
    ask.Discard = [this](const QString& AFile) {
      const std::string answer = Answer("discard? " + (AFile.isEmpty() ? std::string("new map") : Name(AFile)));
      return answer == "Save" ? TDiscard::Save : answer == "Discard" ? TDiscard::Discard : TDiscard::Cancel;
    };
    ask.ChangedOnDisk = [this](const QString& AFile) {
      const std::string answer = Answer("changed? " + Name(AFile));
      return answer == "Replace" ? TChanged::Replace : answer == "Save As" ? TChanged::SaveAs : TChanged::Cancel;
    };
    ask.ConfirmReplace = [this](const QString& AFile) { return Answer("replace? " + Name(AFile)) == "Yes"; };
    ask.ChooseOpenFile = [this] { return ChosenFile("open?"); };
    ask.ChooseSaveFile = [this] { return ChosenFile("save as?"); };
    ask.NewMapSize = [this]() -> std::optional<TUserSettings::TNewMapSize> {
      if (Answer("size?") != "OK") return std::nullopt;
      return TUserSettings::TNewMapSize{8, 3, 2};
    };
    ask.TellMissing = [this](const QString& AFile) { Events.push_back("gone " + Name(AFile)); };
    ask.TellLostPrecision = [this](const QString& AFile) { Events.push_back("16 bits " + Name(AFile)); };
    return ask;
  }

  QTemporaryDir Files;
  TErrorBoxes Errors;
  std::shared_ptr<TMapDocument> Document = MakeDocument(Files.filePath("recovery"));
  QMenu Menu;
  TRecentMaps* Recent = new TRecentMaps(Menu);  // owned by Menu
  std::unique_ptr<TMapFileCommands> Commands;
  std::deque<std::string> Answers;
  std::vector<std::string> Events;
};

class MapFileScripts : public MapFileCommands, public testing::WithParamInterface<TCase> {};

TEST_P(MapFileScripts, AskInOrderAndDoWhatTheAnswersSay) {
  const TCase& c = GetParam();
  Begin(c.Start);
  Answers.assign(c.Answers.begin(), c.Answers.end());
  std::optional<bool> returned;
  if (c.Raises)
    EXPECT_ANY_THROW(Run(c.Command, c.Given));
  else
    returned = Run(c.Command, c.Given);
  EXPECT_EQ(Events, c.Events);
  EXPECT_TRUE(Answers.empty()) << Answers.size() << " answers left";
  EXPECT_EQ(returned, c.Returns);
  EXPECT_EQ(Document->Modified(), c.Modified);
  EXPECT_EQ(Document->FileName(), Path(c.File));
  EXPECT_TRUE(Errors.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MapFileScripts, testing::ValuesIn(Cases), test_pictures::CaseName<TCase>);

// The recent list takes each file opened or saved first, and loses a
// missing one chosen from it.
TEST_F(MapFileCommands, RecentMapsFollowOpensAndSavesAndLoseAMissingMap) {
  Begin(NewMap);
  Recent->Add(Path("gone.png"));
  Answers = {"saved", "open.png"};
  ASSERT_TRUE(Commands->SaveAs());
  Commands->Open();
  Commands->OpenRecent(Path("gone.png"));
  EXPECT_EQ(Recent->Files(), (QStringList{Path("open.png"), Path("saved.png")}));
  EXPECT_EQ(Events.back(), "gone gone.png");
}

// A new map has the size asked for, which the next start offers again.
TEST_F(MapFileCommands, NewMakesAndKeepsTheSizeAskedFor) {
  Begin(SavedMap);
  Answers = {"OK"};
  Commands->New();
  const TTileMapModel& map = Document->Map();
  EXPECT_EQ(map.TileSize(), 8);
  EXPECT_EQ(map.TileCountX(), 3);
  EXPECT_EQ(map.TileCountY(), 2);
  EXPECT_EQ(TUserSettings().NewMapSize(), (TUserSettings::TNewMapSize{8, 3, 2}));
}

}  // namespace
