#pragma once

#include <stdexcept>

namespace corvanel {

// The three arithmetic faults that end a design run. Each carries the exact text the error box
// shows; underflow and inexact results are never faults.
class FloatingPointError : public std::runtime_error {
 public:
  enum class Kind { InvalidOperation, DivisionByZero, Overflow };

  explicit FloatingPointError(Kind kind) : std::runtime_error(MessageOf(kind)), kind_(kind) {}

  Kind kind() const noexcept { return kind_; }

  static const char* MessageOf(Kind kind) noexcept {
    switch (kind) {
      case Kind::InvalidOperation:
        return "Invalid floating point operation";
      case Kind::DivisionByZero:
        return "Floating point division by zero";
      case Kind::Overflow:
        return "Floating point overflow";
    }
    return "";
  }

 private:
  Kind kind_;
};

}  // namespace corvanel
