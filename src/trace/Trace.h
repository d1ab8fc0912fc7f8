#pragma once

// The trace facade every traced class uses. The implementation behind it
// (client, connection, wire format) lives beside this header.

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
  virtual bool Active() const = 0;

  template <TraceNamed T>
  void EnterMethod(const T& AInstance, std::string_view AName) {
    if (Active()) EnterMethod(Compose(AInstance.ClassName(), AName));
  }
  template <TraceNamed T>
  void LeaveMethod(const T& AInstance, std::string_view AName) {
    if (Active()) LeaveMethod(Compose(AInstance.ClassName(), AName));
  }

 private:
  static std::string Compose(std::string_view AClass, std::string_view AName) {
    std::string name(AClass);
    name += '.';
    name += AName;
    return name;
  }
};

// The default session "Main". Never null: until the program sets up its log
// client it is a session that records nothing.
extern TTraceSession* SiMain;

// Enters a method on construction and leaves it when the scope ends normally.
// A scope left by an exception writes no exit record: the entry stands alone,
// which is how the log shows that the operation failed.
class TTraceMethod {
 public:
  template <TraceNamed T>
  TTraceMethod(const T& AInstance, std::string_view AName)
      : TTraceMethod(std::string(AInstance.ClassName()) + "." + std::string(AName)) {}
  explicit TTraceMethod(std::string AQualifiedName)
      : FName(std::move(AQualifiedName)), FUncaught(std::uncaught_exceptions()) {
    SiMain->EnterMethod(FName);
  }
  ~TTraceMethod() {
    if (std::uncaught_exceptions() == FUncaught) SiMain->LeaveMethod(FName);
  }
  TTraceMethod(const TTraceMethod&) = delete;
  TTraceMethod& operator=(const TTraceMethod&) = delete;

 private:
  std::string FName;
  int FUncaught;
};
