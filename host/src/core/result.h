// Status values that cross module edges instead of exceptions.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace av {

// An error: a message meant for a human (a log line or a rejection text).
struct Error {
  std::string message;
};

// Either a value or an Error. Callers must check ok() before value().
template <typename T>
class Result {
 public:
  // Implicit on purpose: `return value;` and `return Error{...};` read best.
  Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

// A Result with no value: success, or an Error.
class Status {
 public:
  Status() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): `return Error{...};` reads best.
  Status(Error error) : error_(std::move(error)), ok_(false) {}
  static Status Ok() { return Status(); }

  bool ok() const { return ok_; }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool ok_ = true;
};

}  // namespace av
