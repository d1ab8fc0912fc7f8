#pragma once

// The trace facade every traced class uses. The implementation behind it
// (client, connection, wire format) lives beside this header; a program sets
// it up with a TTraceLog (trace/TraceLog.h).

#include <concepts>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// Anything traced under a class name of its own: the name as users of the
// log know it ("TTileEdit"), passed down by constructors so that a base
// constructor already records the derived name.
template <typename T>
concept TraceNamed = requires(const T& AInstance) {
  { AInstance.ClassName() } -> std::convertible_to<std::string_view>;
};

// "<class>.<name>": the record name of an operation on an instance.
inline std::string TraceName(std::string_view AClass, std::string_view AName) {
  std::string name;
  name.reserve(AClass.size() + 1 + AName.size());
  name += AClass;
  name += '.';
  name += AName;
  return name;
}

// One named session of the log client. Every operation does nothing while
// the client is disabled.
class TTraceSession {
 public:
  virtual ~TTraceSession() = default;

  // Record names are "<class>.<name>" for an instance, the name as given otherwise.
  virtual void EnterMethod(std::string_view AQualifiedName) = 0;
  virtual void LeaveMethod(std::string_view AQualifiedName) = 0;
  // "<name> = <value>"
  virtual void LogInteger(std::string_view AName, int32_t AValue) = 0;
  // Call inside a catch block: "<title>: <message of the exception being
  // handled>", on one line.
  virtual void LogException(std::string_view ATitle) = 0;
  // Whether records are written at all; callers may skip composing names
  // while it is false.
  virtual bool Active() const = 0;

  template <TraceNamed T>
  void EnterMethod(const T& AInstance, std::string_view AName) {
    if (Active()) EnterMethod(TraceName(AInstance.ClassName(), AName));
  }
  template <TraceNamed T>
  void LeaveMethod(const T& AInstance, std::string_view AName) {
    if (Active()) LeaveMethod(TraceName(AInstance.ClassName(), AName));
  }
};

// The default session "Main". Never null: until the program sets up its log
// client it is a session that records nothing.
extern TTraceSession* SiMain;

// Enters a method on construction and leaves it when the scope ends normally.
// A scope left by an exception writes no exit record: the entry stands alone,
// which is how the log shows that the operation failed. An exit is written
// only for an entry that was written.
class TTraceMethod {
 public:
  template <TraceNamed T>
  TTraceMethod(const T& AInstance, std::string_view AName) {
    if (SiMain->Active()) Enter(TraceName(AInstance.ClassName(), AName));
  }
  explicit TTraceMethod(std::string_view AQualifiedName) {
    if (SiMain->Active()) Enter(std::string(AQualifiedName));
  }
  ~TTraceMethod() {
    if (FEntered && std::uncaught_exceptions() == FUncaught) SiMain->LeaveMethod(FName);
  }
  TTraceMethod(const TTraceMethod&) = delete;
  TTraceMethod& operator=(const TTraceMethod&) = delete;

 private:
  void Enter(std::string AName) {
    FName = std::move(AName);
    FEntered = true;
    SiMain->EnterMethod(FName);
  }

  std::string FName;
  bool FEntered = false;
  // More exceptions in flight at the end than at the start: the scope is
  // being left by one (counting, not a flag, so it works inside destructors
  // that run during unwinding).
  int FUncaught = std::uncaught_exceptions();
};
