// A typed value carried by remote calls, instantiation data and state streams: int32, float32,
// float64, string, bool, 3-vector, quaternion, or an array of these.
#pragma once

#include "netservice/wire/types.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace netservice {

class Value {
public:
    enum class Type : std::uint8_t { Int32, Float32, Float64, String, Bool, Vec3, Quat, Array };

    Value() : v_(std::int32_t{0}) {}
    Value(std::int32_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(bool v) : v_(v) {}
    Value(netservice::Vec3 v) : v_(v) {}
    Value(netservice::Quat v) : v_(v) {}
    // Arrays hold values of the other types only (no arrays of arrays).
    static Value Array(std::vector<Value> items) {
        Value r;
        r.v_ = std::move(items);
        return r;
    }

    Type type() const { return static_cast<Type>(v_.index()); }

    // Typed access: a pointer to the value, or nullptr when it has another type.
    template <class T> const T* Get() const { return std::get_if<T>(&v_); }
    // Typed access with a fallback for a value of another type.
    template <class T> T Or(T fallback) const {
        const T* p = Get<T>();
        return p ? *p : fallback;
    }
    const std::vector<Value>* Items() const { return std::get_if<std::vector<Value>>(&v_); }

    bool operator==(const Value& o) const;

private:
    std::variant<std::int32_t, float, double, std::string, bool, netservice::Vec3, netservice::Quat,
                 std::vector<Value>>
        v_;
};

using Values = std::vector<Value>;

} // namespace netservice
