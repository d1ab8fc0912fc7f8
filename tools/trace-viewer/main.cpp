// brixel-trace: shows what a running Brixel reports. Start it in a terminal
// of its own, before or after the editor.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "TraceViewer.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("brixel-trace");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Shows the trace records of running Brixel editors: time, program, a marker\n"
      "(→ entry, ← exit, = value, ! error, … records lost), and the title,\n"
      "indented by the nesting of method entries and exits.");
  parser.addHelpOption();
  const QCommandLineOption json("json", "Print the records as they arrive, one JSON object a line (for jq).");
  parser.addOption(json);
  // Ends the program itself on --help or an unknown option, so nothing below runs then.
  parser.process(app);

  // Records and notices use separate streams, so piped output holds records only.
  QTextStream out(stdout);
  QTextStream notices(stderr);
  // The viewer keeps references to both streams; declared after them, it is destroyed first.
  TTraceViewer viewer(parser.isSet(json) ? TTraceFormatter::TStyle::Json : TTraceFormatter::TStyle::Text, out, notices);
  QString error;
  if (!viewer.Listen(error)) {
    notices << "brixel-trace: " << error << Qt::endl;
    return 1;
  }
  // Connections and records are handled by signals, which arrive once this loop runs.
  return app.exec();
}
