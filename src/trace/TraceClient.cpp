#include "trace/TraceClient.h"

#include <QDateTime>
#include <utility>

namespace {

// The exception being handled, described on one line.
std::string CurrentExceptionText() {
  std::string text;
  try {
    if (const std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    text = "no exception is being handled";
  } catch (const std::exception& error) {
    text = error.what();
  } catch (...) {
    text = "an exception of an unknown type";
  }
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one blank for "\r\n"
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return line;
}

class TClientSession final : public TTraceSession {
 public:
  TClientSession(TTraceClient& AClient, std::string_view AName)
      : FClient(AClient), FName(QString::fromUtf8(AName.data(), AName.size())) {}

  void EnterMethod(std::string_view AQualifiedName) override {
    FClient.Send(FName, TTraceKind::EnterMethod, AQualifiedName);
  }
  void LeaveMethod(std::string_view AQualifiedName) override {
    FClient.Send(FName, TTraceKind::LeaveMethod, AQualifiedName);
  }
  void LogInteger(std::string_view AName, int32_t AValue) override {
    if (Active()) FClient.Send(FName, TTraceKind::Value, std::string(AName) + " = " + std::to_string(AValue));
  }
  void LogException(std::string_view ATitle) override {
    if (Active()) FClient.Send(FName, TTraceKind::Error, std::string(ATitle) + ": " + CurrentExceptionText());
  }
  bool Active() const override { return FClient.Enabled(); }

 private:
  TTraceClient& FClient;
  QString FName;
};

}  // namespace

TTraceClient::TTraceClient(std::string AAppName) : FAppName(QString::fromStdString(AAppName)) {}

TTraceClient::~TTraceClient() = default;

void TTraceClient::SetEnabled(bool AValue) {
  FEnabled = AValue;
  if (FEnabled) FConnection.Open();
}

TTraceSession& TTraceClient::AddSession(std::string_view AName) {
  FSessions.push_back(std::make_unique<TClientSession>(*this, AName));
  return *FSessions.back();
}

void TTraceClient::Send(const QString& ASession, TTraceKind AKind, std::string_view ATitle) {
  if (!FEnabled) return;
  if (FDropped > 0 && Post(ASession, TTraceKind::Dropped, QString("%1 records dropped").arg(FDropped)))
    FDropped = 0;
  Post(ASession, AKind, QString::fromUtf8(ATitle.data(), ATitle.size()));
}

// Every record takes a number, delivered or not, and the dropped count
// includes a Dropped record that was refused itself: on one connection the
// count equals the gap in the numbers the viewer sees.
bool TTraceClient::Post(const QString& ASession, TTraceKind AKind, const QString& ATitle) {
  const TTraceRecord record{++FSeq, QDateTime::currentDateTimeUtc(), FAppName, ASession, AKind, ATitle};
  switch (FConnection.Write(record.ToJsonLine())) {
    case TPipeConnection::TWrite::Queued:
      return true;
    case TPipeConnection::TWrite::Full:
      ++FDropped;
      return false;
    case TPipeConnection::TWrite::NoViewer:
      FDropped = 0;
      return false;
  }
  return false;
}
