// Encoding and checked decoding of the relay's wire messages (see protocol.h for the layout).
#include "netservice/wire/protocol.h"

#include "netservice/wire/codec.h"

#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace netservice {

// ---------------------------------------------------------------------------------------------
// Message types
// ---------------------------------------------------------------------------------------------

namespace {
// Turns messages into bytes and back, driven by one field description per message type. Encode
// writes a header and then the fields as one MessagePack array; Decode checks the header, builds
// the default message for its tag, unpacks the body and fills the fields. The same description is
// run by FieldCounter, FieldWriter and FieldReader, which is what keeps the array length, the
// written order and the read order in step. Lookup tables built at compile time link a wire tag to
// its place in Message.
constexpr std::size_t kTypeCount = std::variant_size_v<Message>;

// Per wire tag: the index of its message in Message (-1 for an unknown tag) and its direction.
struct TypeTable {
    // 256 entries cover each value of a tag byte, so a tag from the wire can index the table
    // without a range check.
    std::array<std::int16_t, 256> index{};
    std::array<Direction, 256> direction{};
};

// Adds one entry per alternative of Message, taking tag and direction from the type itself, so a
// new message needs no change here.
template <std::size_t... I> constexpr TypeTable BuildTypeTable(std::index_sequence<I...>) {
    TypeTable t;
    // Zero is the valid index of the first message, so unused tags need a different mark.
    t.index.fill(-1);
    auto add = [&](std::size_t i, MsgType type, Direction dir) {
        auto tag = static_cast<std::uint8_t>(type);
        if (t.index[tag] != -1)
            throw "two messages share a type tag"; // fails the constant evaluation
        t.index[tag] = static_cast<std::int16_t>(i);
        t.direction[tag] = dir;
    };
    (add(I, std::variant_alternative_t<I, Message>::kType,
         std::variant_alternative_t<I, Message>::kDirection),
     ...);
    return t;
}
constexpr TypeTable kTypes = BuildTypeTable(std::make_index_sequence<kTypeCount>{});

// Builds the default message of the type at index i of Message.
using MakeFn = void (*)(Message&);
// Makes one function per alternative, in variant order, so that an index known only at run time
// can select a type.
template <std::size_t... I> constexpr std::array<MakeFn, kTypeCount> BuildMakers(std::index_sequence<I...>) {
    return {[](Message& m) { m.emplace<I>(); }...};
}
constexpr auto kMakers = BuildMakers(std::make_index_sequence<kTypeCount>{});
} // namespace

MsgType TypeOf(const Message& m) {
    return std::visit([](const auto& v) { return std::decay_t<decltype(v)>::kType; }, m);
}

// The index is checked first because an unknown tag still has a default direction in the table. A
// message allowed in both directions counts as client to server too.
bool IsClientToServer(MsgType t) {
    auto tag = static_cast<std::uint8_t>(t);
    return kTypes.index[tag] >= 0 && kTypes.direction[tag] != Direction::ToClient;
}

// ---------------------------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------------------------

namespace {
using detail::Writer;

// Counts the array slots a description fills (inline records count their own fields).
struct FieldCounter {
    std::uint32_t n = 0;
    template <class... A> void Name(A&&...) { ++n; }
    template <class... A> void Text(A&&...) { ++n; }
    template <class... A> void Int(A&&...) { ++n; }
    template <class... A> void Enum(A&&...) { ++n; }
    template <class... A> void Bool(A&&...) { ++n; }
    template <class... A> void F64(A&&...) { ++n; }
    template <class... A> void Bin(A&&...) { ++n; }
    template <class... A> void V3(A&&...) { ++n; }
    template <class... A> void Q(A&&...) { ++n; }
    template <class... A> void Vals(A&&...) { ++n; }
    template <class... A> void Ids(A&&...) { ++n; }
    template <class... A> void Record(A&&...) { ++n; }
    template <class... A> void Records(A&&...) { ++n; }
    // A check fills no slot, so it must not be counted.
    void Require(bool) {}
    // An inline record adds its fields to the enclosing array: two plain fields and an inline
    // record of three give 5, while the same record through Record() would give 3.
    template <class R> void Inline(R& r) { DescribeFields(r, *this); }
};

// Counts by running the description once on a default message and keeps the result per type. This
// holds only while a description visits the same fields whatever their values are.
template <class T> std::uint32_t MessageFieldCount() {
    static const std::uint32_t n = [] {
        T probe{};
        FieldCounter c;
        T::Fields(probe, c);
        return c.n;
    }();
    return n;
}
template <class R> std::uint32_t RecordFieldCount() {
    static const std::uint32_t n = [] {
        R probe{};
        FieldCounter c;
        DescribeFields(probe, c);
        return c.n;
    }();
    return n;
}

// Writes the fields of a description.
struct FieldWriter {
    Writer& w;
    void Name(const std::string& s) { w.Str(s); }
    void Text(const std::string& s) { w.Str(s); }
    // The bounds belong to the shared description and are ignored here; only FieldReader enforces
    // them.
    template <class T> void Int(const T& v, std::int64_t = 0, std::int64_t = 0) { w.Int(v); }
    template <class E> void Enum(const E& e, E) { w.Int(static_cast<std::int64_t>(e)); }
    void Bool(bool b) { w.Bool(b); }
    void F64(double d) { w.F64(d); }
    void Bin(std::span<const std::uint8_t> b) { w.Bin(b); }
    void V3(const Vec3& v) { w.V3(v); }
    void Q(const Quat& q) { w.Q(q); }
    void Vals(const Values& v) { w.Vals(v); }
    void Ids(const std::vector<std::int32_t>& ids, std::size_t WireLimits::*, bool) {
        w.Array(static_cast<std::uint32_t>(ids.size()));
        for (auto id : ids)
            w.Int(id);
    }
    // A record is a nested array with its own length, which ReadRecord compares with the same
    // RecordFieldCount. Inline writes no length of its own.
    template <class R> void Record(const R& r) {
        w.Array(RecordFieldCount<R>());
        DescribeFields(r, *this);
    }
    template <class R> void Records(const std::vector<R>& list) {
        w.Array(static_cast<std::uint32_t>(list.size()));
        for (const R& r : list)
            Record(r);
    }
    void Require(bool) {}
    template <class R> void Inline(const R& r) { DescribeFields(r, *this); }
};
} // namespace

// Appends to out without clearing it, so a caller that reuses a buffer must empty it first. The
// header order of two magic bytes, version and tag is what PeekType reads back.
void Encode(const Message& m, std::vector<std::uint8_t>& out) {
    out.push_back(kMagic0);
    out.push_back(kMagic1);
    out.push_back(kProtocolVersion);
    out.push_back(static_cast<std::uint8_t>(TypeOf(m)));
    Writer w(out);
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The length goes first, and exactly that many values must follow, or the body is not
            // valid MessagePack.
            w.Array(MessageFieldCount<T>());
            FieldWriter f{w};
            T::Fields(v, f);
        },
        m);
}

// ---------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------

namespace {
using msgpack::type::object_type;

// Returns from the enclosing function or lambda on the first status that is not Ok. The do/while
// makes it act as a single statement after an if or for.
#define NS_TRY(expr)                                                                                         \
    do {                                                                                                     \
        DecodeStatus s_ = (expr);                                                                            \
        if (s_ != DecodeStatus::Ok)                                                                          \
            return s_;                                                                                       \
    } while (0)

// Reads the fields of a description from one unpacked array, in order. The first failure sticks:
// later fields are left alone and status() reports it.
class FieldReader {
public:
    // Checks that o is an array of exactly `count` items.
    FieldReader(const msgpack::object& o, std::uint32_t count, const WireLimits& lim) : lim_(lim) {
        // On a mismatch ptr_ stays null, which does no harm because Read stops at the failed
        // status before using it.
        if (o.type == object_type::ARRAY && o.via.array.size == count)
            ptr_ = o.via.array.ptr;
        else
            st_ = DecodeStatus::Malformed;
    }
    DecodeStatus status() const { return st_; }

    void Name(std::string& out) {
        Read([&](const msgpack::object& o) { return Str(o, lim_.maxNameBytes, out); });
    }
    void Text(std::string& out) {
        Read([&](const msgpack::object& o) { return Str(o, lim_.maxStringBytes, out); });
    }
    // Goes through a 64-bit temporary so that out changes only once the value is known to be in
    // range. Without explicit bounds the range is that of a 32-bit signed integer.
    template <class T> void Int(T& out, std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) {
        Read([&](const msgpack::object& o) {
            std::int64_t v = 0;
            NS_TRY(I64(o, lo, hi, v));
            out = static_cast<T>(v);
            return DecodeStatus::Ok;
        });
    }
    // Accepts 0 to last inclusive, so the enum must start at 0 and have no gaps for each accepted
    // number to be a named value.
    template <class E> void Enum(E& out, E last) { Int(out, 0, static_cast<std::int64_t>(last)); }
    void Bool(bool& out) {
        Read([&](const msgpack::object& o) {
            if (o.type != object_type::BOOLEAN)
                return DecodeStatus::Malformed;
            out = o.via.boolean;
            return DecodeStatus::Ok;
        });
    }
    void F64(double& out) {
        Read([&](const msgpack::object& o) {
            // Integers are refused even when they hold a whole number. msgpack keeps both float
            // widths in the f64 member, so one read serves both.
            if (o.type != object_type::FLOAT64 && o.type != object_type::FLOAT32)
                return DecodeStatus::Malformed;
            out = o.via.f64;
            return DecodeStatus::Ok;
        });
    }
    // The span is a view, not a copy: it points into memory held by the decoder's zone, so it ends
    // with the next Decode or with the decoder. Keep a copy to use it longer.
    void Bin(std::span<const std::uint8_t>& out) {
        Read([&](const msgpack::object& o) {
            if (o.type != object_type::BIN)
                return DecodeStatus::Malformed;
            if (o.via.bin.size > lim_.maxPayloadBytes)
                return DecodeStatus::LimitExceeded;
            out = {reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr), o.via.bin.size};
            return DecodeStatus::Ok;
        });
    }
    void V3(Vec3& out) { Typed(out); }
    void Q(Quat& out) { Typed(out); }
    void Vals(Values& out) {
        Read([&](const msgpack::object& o) {
            if (o.type != object_type::ARRAY)
                return DecodeStatus::Malformed;
            // Checked before the resize, so a long array is refused without allocating room for
            // it.
            if (o.via.array.size > lim_.maxValues)
                return DecodeStatus::LimitExceeded;
            out.resize(o.via.array.size);
            for (std::uint32_t i = 0; i < o.via.array.size; ++i)
                NS_TRY(detail::ReadValue(o.via.array.ptr[i], lim_, true, out[i]));
            return DecodeStatus::Ok;
        });
    }
    // The limit is a pointer to a member of WireLimits, so each description names the limit that
    // applies to its list.
    void Ids(std::vector<std::int32_t>& out, std::size_t WireLimits::*limit, bool nonEmpty) {
        Read([&](const msgpack::object& o) {
            NS_TRY(List(o, lim_.*limit));
            if (nonEmpty && o.via.array.size == 0)
                return DecodeStatus::Malformed;
            out.resize(o.via.array.size);
            // The count passed is the array's own size, so this inner reader can fail only on an
            // item. A bad id makes it skip the rest and its status becomes that of the whole
            // field.
            FieldReader items(o, o.via.array.size, lim_);
            for (auto& id : out)
                items.Int(id);
            return items.status();
        });
    }
    template <class R> void Record(R& out) {
        Read([&](const msgpack::object& o) { return ReadRecord(o, out); });
    }
    template <class R> void Records(std::vector<R>& out) {
        Read([&](const msgpack::object& o) {
            // The player limit applies to any record list, whatever R is.
            NS_TRY(List(o, lim_.maxPlayers));
            out.resize(o.via.array.size);
            for (std::uint32_t i = 0; i < o.via.array.size; ++i)
                NS_TRY(ReadRecord(o.via.array.ptr[i], out[i]));
            return DecodeStatus::Ok;
        });
    }
    // Takes no array item. An earlier failure is kept, since a check on fields that were never
    // read would hide the real status.
    void Require(bool ok) {
        if (st_ == DecodeStatus::Ok && !ok)
            st_ = DecodeStatus::Malformed;
    }
    // Continues on the same array and position, matching how FieldCounter and FieldWriter treat
    // inline records.
    template <class R> void Inline(R& r) { DescribeFields(r, *this); }

private:
    // Reads the next field with fn unless an earlier one failed.
    template <class Fn> void Read(Fn&& fn) {
        if (st_ != DecodeStatus::Ok)
            return;
        // There is no bounds check here: the constructor has matched the array size to the count
        // from the same description, so i_ stays inside as long as that description makes the
        // calls that were counted.
        st_ = fn(ptr_[i_++]);
    }
    // The nested reader starts with its own position and status; the caller's Read stores the
    // returned status, so a failure inside a record also stops the outer message.
    template <class R> DecodeStatus ReadRecord(const msgpack::object& o, R& out) {
        FieldReader f(o, RecordFieldCount<R>(), lim_);
        if (f.status() == DecodeStatus::Ok)
            DescribeFields(out, f);
        return f.status();
    }
    static DecodeStatus List(const msgpack::object& o, std::size_t maxItems) {
        if (o.type != object_type::ARRAY)
            return DecodeStatus::Malformed;
        return o.via.array.size > maxItems ? DecodeStatus::LimitExceeded : DecodeStatus::Ok;
    }
    static DecodeStatus I64(const msgpack::object& o, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        if (o.type == object_type::POSITIVE_INTEGER) {
            // Compared as unsigned before the cast: 18446744073709551615 would otherwise become -1
            // and pass a lower bound below zero. With the default bounds 3000000000 is above
            // 2147483647 and gives OutOfRange. hi must not be negative.
            if (o.via.u64 > static_cast<std::uint64_t>(hi))
                return DecodeStatus::OutOfRange;
            out = static_cast<std::int64_t>(o.via.u64);
        } else if (o.type == object_type::NEGATIVE_INTEGER) {
            out = o.via.i64;
        } else {
            return DecodeStatus::Malformed;
        }
        // The upper bound was already tested for positive input, so this mainly applies lo, such
        // as refusing 0 where the range starts at 1.
        return out < lo || out > hi ? DecodeStatus::OutOfRange : DecodeStatus::Ok;
    }
    static DecodeStatus Str(const msgpack::object& o, std::size_t maxBytes, std::string& out) {
        if (o.type != object_type::STR)
            return DecodeStatus::Malformed;
        if (o.via.str.size > maxBytes)
            return DecodeStatus::LimitExceeded;
        out.assign(o.via.str.ptr, o.via.str.size);
        return DecodeStatus::Ok;
    }
    // A vector or quaternion: one of our typed values, of exactly that type.
    template <class T> void Typed(T& out) {
        Read([&](const msgpack::object& o) {
            Value v;
            NS_TRY(detail::ReadValue(o, lim_, false, v));
            // Get gives null when the value holds another type, so a quaternion sent where a
            // vector belongs is malformed.
            const T* p = v.Get<T>();
            if (!p)
                return DecodeStatus::Malformed;
            out = *p;
            return DecodeStatus::Ok;
        });
    }

    // Held by reference, so the limits must outlive the reader; Decode passes the decoder's own
    // copy.
    const WireLimits& lim_;
    const msgpack::object* ptr_ = nullptr;
    std::uint32_t i_ = 0;
    DecodeStatus st_ = DecodeStatus::Ok;
};
} // namespace

// Kept between calls so that the zone and the limits are not set up anew for each message.
struct Decoder::Impl {
    msgpack::zone zone;
    msgpack::unpack_limit limit;
};

Decoder::Decoder(WireLimits limits) : limits_(limits), impl_(std::make_unique<Impl>()) {
    // The library takes one array limit for the whole body, so it has to admit the longest list of
    // any field; FieldReader then applies the tighter limit per field. The floor of 16 leaves room
    // for the field arrays themselves: with limits of 4, 8, 10 and 6 the result is 16.
    std::size_t lists = std::max({limits.maxValues, limits.maxArrayItems, limits.maxPlayers,
                                  limits.maxViewsPerObject, std::size_t{16}});
    std::size_t str = std::max(limits.maxNameBytes, limits.maxStringBytes);
    // Depth: message fields -> list -> array value or player entry, one more so that a nested
    // array is refused as malformed by our own checks. Extensions are our 12- and 16-byte vectors.
    impl_->limit = msgpack::unpack_limit(lists, 16, str, limits.maxPayloadBytes, 32, 4);
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Decoder::~Decoder() = default;

// Looks only at the header and leaves type unchanged on failure. The size test must come first, as
// the later tests index the bytes; the tag is looked up only once the version matches.
DecodeStatus Decoder::PeekType(std::span<const std::uint8_t> bytes, MsgType& type) {
    if (bytes.size() < kHeaderSize)
        return DecodeStatus::TooShort;
    if (bytes[0] != kMagic0 || bytes[1] != kMagic1)
        return DecodeStatus::BadMagic;
    if (bytes[2] != kProtocolVersion)
        return DecodeStatus::BadVersion;
    if (kTypes.index[bytes[3]] < 0)
        return DecodeStatus::UnknownType;
    type = static_cast<MsgType>(bytes[3]);
    return DecodeStatus::Ok;
}

// On a header error out is left as it was. After that it holds a message of the type in the
// header, which a later failure can leave partly filled, so use it only when the result is Ok.
DecodeStatus Decoder::Decode(std::span<const std::uint8_t> bytes, Message& out) {
    MsgType type;
    NS_TRY(PeekType(bytes, type));
    kMakers[static_cast<std::size_t>(kTypes.index[static_cast<std::uint8_t>(type)])](out);
    // Ends the life of what the previous message's binary fields point to.
    impl_->zone.clear();
    const char* body = reinterpret_cast<const char*>(bytes.data()) + kHeaderSize;
    std::size_t len = bytes.size() - kHeaderSize;
    std::size_t off = 0;
    msgpack::object obj;
    try {
        bool referenced = false;
        obj = msgpack::unpack(impl_->zone, body, len, off, referenced, nullptr, nullptr, impl_->limit);
    } catch (const msgpack::size_overflow&) { // also too deep
        // This catch must stay ahead of the general one, because size_overflow also derives from
        // std::exception and would be reported as malformed.
        return DecodeStatus::LimitExceeded;
    } catch (const std::exception&) {
        return DecodeStatus::Malformed;
    }
    // The body must be exactly one object; bytes left over after it mean a broken message.
    if (off != len)
        return DecodeStatus::Malformed;
    // The alternative chosen by kMakers above selects T, so the visit runs the description that
    // belongs to the tag.
    return std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            FieldReader f(obj, MessageFieldCount<T>(), limits_);
            if (f.status() == DecodeStatus::Ok)
                T::Fields(m, f);
            return f.status();
        },
        out);
}

} // namespace netservice
