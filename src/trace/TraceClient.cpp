/*
 * Turns calls on a session into numbered records and hands them to the pipe. A session holds only
 * its name and a reference to its client, so the numbering, the drop count and the enabled flag
 * are shared by the sessions of one client. Session calls end in Send, which looks for a viewer,
 * reports earlier refusals and then writes the record.
 */
#include "trace/TraceClient.h"

#include <QDateTime>
#include <utility>

namespace {

// The exception being handled, described on one line.
std::string CurrentExceptionText() {
  std::string text;
  try {
    // Rethrowing gives the catch clauses below a typed exception to match. With none being handled
    // the pointer is null and nothing is thrown.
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
    // Send checks too, but only after the text has been composed; asking here saves that work
    // while disabled.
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

TTraceClient::TTraceClient(std::string AAppName, TPipeConnection::TClock AClock)
    : FAppName(QString::fromStdString(AAppName)), FConnection(std::move(AClock)) {}

TTraceClient::~TTraceClient() = default;

void TTraceClient::SetEnabled(bool AValue) {
  FEnabled = AValue;
  // Switching off only stops new records; the connection is left as it is.
  if (FEnabled) FConnection.Open();
}

TTraceSession& TTraceClient::AddSession(std::string_view AName) {
  // Held by pointer, so the reference returned stays valid when the vector grows.
  FSessions.push_back(std::make_unique<TClientSession>(*this, AName));
  return *FSessions.back();
}

void TTraceClient::Send(const QString& ASession, TTraceKind AKind, std::string_view ATitle) {
  if (!FEnabled) return;
  // Without a viewer the record is lost before it is made.
  TPipeConnection::TWrite result = TPipeConnection::TWrite::NoViewer;
  if (FConnection.Ready()) {
    if (FDropped > 0) ReportDropped(ASession);
    result = FConnection.Write(NextLine(ASession, AKind, QString::fromUtf8(ATitle.data(), ATitle.size())));
  }
  // Lost records use up a number too, so the viewer sees a gap: after record 7, three refused ones
  // take 8 to 10, the report gets 11 and the next record 12.
  ++FSeq;
  if (result == TPipeConnection::TWrite::Full) ++FDropped;
  if (result == TPipeConnection::TWrite::NoViewer) FDropped = 0;
}

// The report takes a number only when it gets through, so on one connection
// its count equals the gap in the numbers before it.
void TTraceClient::ReportDropped(const QString& ASession) {
  const QString title = QString("%1 records dropped").arg(FDropped);
  // A report that is not queued leaves the number unused, and Send then gives it to its own
  // record.
  if (FConnection.Write(NextLine(ASession, TTraceKind::Dropped, title)) != TPipeConnection::TWrite::Queued) return;
  ++FSeq;
  FDropped = 0;
}

QByteArray TTraceClient::NextLine(const QString& ASession, TTraceKind AKind, const QString& ATitle) const {
  // FSeq is only read here; the callers advance it once they know how the write ended.
  return TTraceRecord{FSeq + 1, QDateTime::currentDateTimeUtc(), FAppName, ASession, AKind, ATitle}.ToJsonLine();
}
