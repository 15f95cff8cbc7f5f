// MessagePack writing and checked reading of the service's typed values.
#include "netservice/wire/codec.h"

#include <cstring>

namespace netservice::detail {

namespace {
using Packer = msgpack::packer<Writer>;

// The packer sends its bytes back through Writer::write(), so they land in the same vector as the
// hand-written floats, in call order. The packer lives only for the one call and keeps no state
// between fields.
template <class F> void Pack(Writer& w, F&& f) {
    Packer pk(w);
    f(pk);
}

// Stores the bits lowest byte first on any host: 1.0f (0x3f800000) becomes 00 00 80 3f. This order
// is for vector and quaternion bodies only; Writer::F32 writes big-endian, so the two are not
// interchangeable. GetF32 is the inverse.
void PutF32(std::uint8_t* p, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

float GetF32(const char* p) {
    std::uint32_t u = 0;
    // The cast to uint8_t must come before the widening: where char is signed, a byte such as 0x80
    // would otherwise sign-extend and set all the higher bits of u.
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[i])) << (8 * i);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
} // namespace

// Writes only the array header; the caller must follow it with exactly n values, or the reader
// takes later fields for items.
void Writer::Array(std::uint32_t n) {
    Pack(*this, [&](Packer& pk) { pk.pack_array(n); });
}
// The packer picks the shortest encoding that holds v, so 5 takes one byte and the width of the
// argument does not show on the wire.
void Writer::Int(std::int64_t v) {
    Pack(*this, [&](Packer& pk) { pk.pack_int64(v); });
}
// The packer writes whole-numbered floats as integers, which would lose the value's type (and
// the sign of -0.0), so floats are written by hand: 0xca / 0xcb and the big-endian bits.
void Writer::F32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    // 1.0f comes out as ca 3f 80 00 00.
    out_.push_back(0xca);
    for (int i = 3; i >= 0; --i)
        out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
void Writer::F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    out_.push_back(0xcb);
    for (int i = 7; i >= 0; --i)
        out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
void Writer::Bool(bool v) {
    Pack(*this, [&](Packer& pk) { v ? pk.pack_true() : pk.pack_false(); });
}
// No length limit applies when writing; ReadValue checks maxStringBytes on the receiving side.
void Writer::Str(std::string_view s) {
    Pack(*this, [&](Packer& pk) {
        pk.pack_str(static_cast<std::uint32_t>(s.size()));
        pk.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
    });
}
void Writer::Bin(std::span<const std::uint8_t> b) {
    Pack(*this, [&](Packer& pk) {
        pk.pack_bin(static_cast<std::uint32_t>(b.size()));
        pk.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<std::uint32_t>(b.size()));
    });
}
void Writer::V3(const Vec3& v) {
    std::uint8_t b[12];
    PutF32(b, v.x);
    PutF32(b + 4, v.y);
    PutF32(b + 8, v.z);
    Pack(*this, [&](Packer& pk) {
        // The length counts the three floats only, not the type byte; ReadValue accepts this type
        // with exactly 12 bytes.
        pk.pack_ext(12, kExtVec3);
        pk.pack_ext_body(reinterpret_cast<const char*>(b), 12);
    });
}
void Writer::Q(const Quat& q) {
    std::uint8_t b[16];
    PutF32(b, q.x);
    PutF32(b + 4, q.y);
    PutF32(b + 8, q.z);
    PutF32(b + 12, q.w);
    Pack(*this, [&](Packer& pk) {
        pk.pack_ext(16, kExtQuat);
        pk.pack_ext_body(reinterpret_cast<const char*>(b), 16);
    });
}

// The dereferences hold because type() is the variant's index, so each case asks for the
// alternative that is present. A new type needs its enum entry and variant alternative at the same
// position, plus a case here and in ReadValue.
void Writer::Val(const Value& v) {
    switch (v.type()) {
    case Value::Type::Int32:
        Int(*v.Get<std::int32_t>());
        break;
    case Value::Type::Float32:
        F32(*v.Get<float>());
        break;
    case Value::Type::Float64:
        F64(*v.Get<double>());
        break;
    case Value::Type::String:
        Str(*v.Get<std::string>());
        break;
    case Value::Type::Bool:
        Bool(*v.Get<bool>());
        break;
    case Value::Type::Vec3:
        V3(*v.Get<Vec3>());
        break;
    case Value::Type::Quat:
        Q(*v.Get<Quat>());
        break;
    case Value::Type::Array: {
        const auto& items = *v.Items();
        Array(static_cast<std::uint32_t>(items.size()));
        // Items go back through Val, so each carries its own type on the wire.
        for (const auto& i : items)
            Val(i);
        break;
    }
    }
}

void Writer::Vals(const Values& vs) {
    Array(static_cast<std::uint32_t>(vs.size()));
    for (const auto& v : vs)
        Val(v);
}

// Assigns out only just before returning Ok, so a failure at any depth leaves the caller's value
// as it was.
DecodeStatus ReadValue(const msgpack::object& o, const WireLimits& lim, bool allowArray, Value& out) {
    using msgpack::type::object_type;
    switch (o.type) {
    case object_type::POSITIVE_INTEGER:
        // Compared as unsigned before narrowing: 2147483647 passes, 2147483648 is OutOfRange
        // instead of wrapping to a negative number.
        if (o.via.u64 > static_cast<std::uint64_t>(INT32_MAX))
            return DecodeStatus::OutOfRange;
        out = Value(static_cast<std::int32_t>(o.via.u64));
        return DecodeStatus::Ok;
    case object_type::NEGATIVE_INTEGER:
        if (o.via.i64 < INT32_MIN)
            return DecodeStatus::OutOfRange;
        out = Value(static_cast<std::int32_t>(o.via.i64));
        return DecodeStatus::Ok;
    case object_type::FLOAT32:
        // The unpacker keeps both float widths in f64; narrowing here restores the Float32 type
        // that was sent.
        out = Value(static_cast<float>(o.via.f64));
        return DecodeStatus::Ok;
    case object_type::FLOAT64:
        out = Value(o.via.f64);
        return DecodeStatus::Ok;
    case object_type::BOOLEAN:
        out = Value(o.via.boolean);
        return DecodeStatus::Ok;
    case object_type::STR:
        if (o.via.str.size > lim.maxStringBytes)
            return DecodeStatus::LimitExceeded;
        out = Value(std::string(o.via.str.ptr, o.via.str.size));
        return DecodeStatus::Ok;
    case object_type::EXT: {
        const char* d = o.via.ext.data();
        // The size test also guards the reads below, since GetF32 does no bounds check of its own.
        if (o.via.ext.type() == kExtVec3 && o.via.ext.size == 12)
            out = Value(Vec3{GetF32(d), GetF32(d + 4), GetF32(d + 8)});
        else if (o.via.ext.type() == kExtQuat && o.via.ext.size == 16)
            out = Value(Quat{GetF32(d), GetF32(d + 4), GetF32(d + 8), GetF32(d + 12)});
        else
            return DecodeStatus::Malformed;
        return DecodeStatus::Ok;
    }
    case object_type::ARRAY: {
        if (!allowArray)
            return DecodeStatus::Malformed;
        // Checked before the vector is sized, so a large count is refused without allocating for
        // it.
        if (o.via.array.size > lim.maxArrayItems)
            return DecodeStatus::LimitExceeded;
        std::vector<Value> items(o.via.array.size);
        for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
            // Passing false makes an array inside an array Malformed and keeps the recursion to
            // one level.
            DecodeStatus s = ReadValue(o.via.array.ptr[i], lim, false, items[i]);
            if (s != DecodeStatus::Ok)
                return s;
        }
        out = Value::Array(std::move(items));
        return DecodeStatus::Ok;
    }
    // Nil, maps and raw binary end up here, as Value has no type for them.
    default:
        return DecodeStatus::Malformed;
    }
}

} // namespace netservice::detail
