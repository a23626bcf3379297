// Registration of a component type's operations and fields, and the conversions between
// C++ values and Values. Include it in the .cpp that registers a type:
//
//   FS_REGISTER(MainManager) {
//     t.Order(-100);
//     t.Field("pointsScored", &MainManager::pointsScored);
//     t.Op("EnemyKilled", &MainManager::EnemyKilled);
//     t.Static("Instance", &MainManager::Instance);
//   }
#pragma once

#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/template.h"
#include "platform/core/type_info.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace engine {

// ---- conversions -------------------------------------------------------------------

template <class T> struct ValueTraits;  // defined for every type a registered member may have

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };

// An enum qualifies when an FsEnumInfo overload taking E* can be found, which includes one
// declared in the enum's own namespace. The null pointer only selects the overload.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { FsEnumInfo(static_cast<E*>(nullptr)); };
// The same test for structs; FS_RECORD declares the overload it looks for.
template <class R>
concept Record = requires { FsRecordInfo(static_cast<R*>(nullptr)); };

// Finds the object a Value refers to. Returning true with a null out is a valid answer and means
// "no object"; false means failure.
bool ValueToObjectPtr(const Value& v, const TypeInfo* want, bool wantGameObject, Object*& out, std::string& err);

// bool is an integral type in C++, so it is shut out here and left to its own traits below.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct ValueTraits<T> {
  static ParamInfo Describe() { ParamInfo p; p.kind = ValueKind::Int; p.typeName = "int"; return p; }
  static Value To(T x) { return Value::Int(static_cast<std::int64_t>(x)); }
  static bool From(const Value& v, T& out, std::string& err) {
    // An enum value is taken by its number, so it can be stored in an int member. A float is
    // refused, even a whole one.
    if (v.kind == ValueKind::Int || v.kind == ValueKind::Enum) { out = static_cast<T>(v.i); return true; }
    err = std::string("expected an int, found ") + ValueKindName(v.kind);
    return false;
  }
};
template <class T>
  requires std::is_floating_point_v<T>
struct ValueTraits<T> {
  static ParamInfo Describe() { ParamInfo p; p.kind = ValueKind::Float; p.typeName = "float"; return p; }
  static Value To(T x) { return Value::Float(static_cast<double>(x)); }
  static bool From(const Value& v, T& out, std::string& err) {
    // Ints widen to floats, so 3 is accepted as 3.0. The int traits do not allow the reverse.
    if (v.kind == ValueKind::Float || v.kind == ValueKind::Int) { out = static_cast<T>(v.AsDouble()); return true; }
    err = std::string("expected a number, found ") + ValueKindName(v.kind);
    return false;
  }
};
template <> struct ValueTraits<bool> {
  static ParamInfo Describe() { ParamInfo p; p.kind = ValueKind::Bool; p.typeName = "bool"; return p; }
  static Value To(bool x) { return Value::Bool(x); }
  static bool From(const Value& v, bool& out, std::string& err) {
    // No truth test on other kinds: the number 1 is refused, not read as true.
    if (v.kind == ValueKind::Bool) { out = v.b; return true; }
    err = std::string("expected true or false, found ") + ValueKindName(v.kind);
    return false;
  }
};
template <> struct ValueTraits<std::string> {
  static ParamInfo Describe() { ParamInfo p; p.kind = ValueKind::String; p.typeName = "string"; return p; }
  static Value To(const std::string& x) { return Value::String(x); }
  static bool From(const Value& v, std::string& out, std::string& err) {
    if (v.kind == ValueKind::String) { out = v.s; return true; }
    err = std::string("expected a quoted string, found ") + ValueKindName(v.kind);
    return false;
  }
};
template <NamedEnum E> struct ValueTraits<E> {
  static const EnumInfo* Info() { return &FsEnumInfo(static_cast<E*>(nullptr)); }
  static ParamInfo Describe() { ParamInfo p; p.kind = ValueKind::Enum; p.enumInfo = Info(); p.typeName = Info()->name; return p; }
  static Value To(E x) { return Value::Enum(Info(), static_cast<std::int64_t>(x)); }
  static bool From(const Value& v, E& out, std::string& err) {
    // A number is cast as it stands, without checking that the enum has a member for it. Only a
    // string goes through the enum's name table.
    if (v.kind == ValueKind::Enum || v.kind == ValueKind::Int) { out = static_cast<E>(v.i); return true; }
    if (v.kind == ValueKind::String) {
      std::int64_t n;
      if (Info()->Parse(v.s, n)) { out = static_cast<E>(n); return true; }
    }
    err = "expected a " + Info()->name + " name";
    return false;
  }
};

// Shared traits for small float types. They read and write V as N floats in a row, so V must start
// with exactly those floats, in the order the Value stores them and without padding. Adding or
// reordering members of such a type changes what scripts see.
template <class V, ValueKind K, int N>
struct FloatTupleTraits {
  static ParamInfo Describe() { ParamInfo p; p.kind = K; p.typeName = ValueKindName(K); return p; }
  static Value To(const V& x) {
    Value r; r.kind = K;
    const float* f = reinterpret_cast<const float*>(&x);
    for (int i = 0; i < N; ++i) r.v[i] = f[i];
    return r;
  }
  static bool From(const Value& v, V& out, std::string& err) {
    if (v.kind != K) { err = std::string("expected a ") + ValueKindName(K) + ", found " + ValueKindName(v.kind); return false; }
    float* f = reinterpret_cast<float*>(&out);
    for (int i = 0; i < N; ++i) f[i] = v.v[i];
    return true;
  }
};
template <> struct ValueTraits<Vector2> : FloatTupleTraits<Vector2, ValueKind::Vector2, 2> {};
template <> struct ValueTraits<Vector3> : FloatTupleTraits<Vector3, ValueKind::Vector3, 3> {};
template <> struct ValueTraits<Quaternion> : FloatTupleTraits<Quaternion, ValueKind::Quaternion, 4> {};
template <> struct ValueTraits<Color> : FloatTupleTraits<Color, ValueKind::Color, 4> {};

// The type a reference must have, or null when TypeInfo cannot express it. For GameObject the null
// goes together with the wantsGameObject flag, which carries the request instead.
template <class T> const TypeInfo* ObjectTypeOf() {
  if constexpr (std::is_same_v<T, GameObject>) return nullptr;
  else if constexpr (requires { T::StaticType(); }) return &T::StaticType();
  else return nullptr;  // an interface: matched by dynamic_cast
}
// The name used in descriptions and in the "the object has no ..." error. An interface without a
// kTypeName shows up as plain "object".
template <class T> const char* ObjectTypeName() {
  if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
  else if constexpr (requires { T::kTypeName; }) return T::kTypeName;
  else return "object";
}

// Covers pointers to Objects and also to interfaces, which need only be polymorphic so that
// dynamic_cast can cross between them and Object.
template <class T>
  requires std::is_base_of_v<Object, T> || std::is_polymorphic_v<T>
struct ValueTraits<T*> {
  static ParamInfo Describe() {
    // Stores the function, not its result. Calling StaticType here could re-enter a type still
    // being registered: a type with a field that points to its own kind would wait on its own
    // unfinished static.
    ParamInfo p; p.kind = ValueKind::Object; p.objectTypeFn = &ObjectTypeOf<T>;
    p.wantsGameObject = std::is_same_v<T, GameObject>;
    p.typeName = ObjectTypeName<T>();
    return p;
  }
  static Value To(T* x) {
    // An interface pointer has no known path to Object at compile time, so it is cast at run time.
    // An implementer that is not an Object gives a null reference.
    if constexpr (std::is_base_of_v<Object, T>) return Value::ObjectRef(x);
    else return Value::ObjectRef(dynamic_cast<Object*>(x));
  }
  // Tries in order: the null reference, the object itself as a T, then a component that is a T.
  // The last step searches the given GameObject, or the GameObject that the given component sits
  // on, so a component can stand for its siblings.
  static bool From(const Value& v, T*& out, std::string& err) {
    if (v.kind != ValueKind::Object) { err = std::string("expected an object, found ") + ValueKindName(v.kind); return false; }
    Object* o = nullptr;
    if (!ValueToObjectPtr(v, ObjectTypeOf<T>(), std::is_same_v<T, GameObject>, o, err)) return false;
    // Null is a legal value for a reference, so it succeeds and clears the target.
    if (!o) { out = nullptr; return true; }
    if (auto* t = dynamic_cast<T*>(o)) { out = t; return true; }
    // An interface asked of a GameObject: its first component that implements it.
    if (auto* g = dynamic_cast<GameObject*>(o)) {
      if (T* c = g->GetComponent<T>()) { out = c; return true; }
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      if (T* t = c->gameObject()->GetComponent<T>()) { out = t; return true; }
    }
    err = "the object has no " + Describe().typeName;
    return false;
  }
};
// Converts through the raw pointer traits, then keeps slot and generation. Reading a Ref whose
// object has been freed gives a null reference, not an error.
template <class T> struct ValueTraits<Ref<T>> {
  static ParamInfo Describe() { return ValueTraits<T*>::Describe(); }
  static Value To(const Ref<T>& r) { return ValueTraits<T*>::To(r.Get()); }
  static bool From(const Value& v, Ref<T>& out, std::string& err) {
    T* p = nullptr;
    if (!ValueTraits<T*>::From(v, p, err)) return false;
    out = p;
    return true;
  }
};
// A full specialization, since a template is not handled as an object reference. Only a Value that
// already holds a template converts back; no other kind does.
template <> struct ValueTraits<const Template*> {
  static ParamInfo Describe() { ParamInfo p; p.kind = ValueKind::Template; p.typeName = "template"; return p; }
  static Value To(const Template* t) { Value r; r.kind = ValueKind::Template; r.templ = t; return r; }
  static bool From(const Value& v, const Template*& out, std::string& err) {
    if (v.kind == ValueKind::Template) { out = v.templ; return true; }
    err = "a template cannot be set from a script";
    return false;
  }
};
// Carries a struct inside a Value as a heap copy, so later changes to the original do not reach
// the Value.
template <Record R> struct ValueTraits<R> {
  static const RecordInfo* Info() { return &FsRecordInfo(static_cast<R*>(nullptr)); }
  static ParamInfo Describe() { ParamInfo p; p.kind = ValueKind::Record; p.record = Info(); p.typeName = Info()->name; return p; }
  static Value To(const R& x) {
    Value r; r.kind = ValueKind::Record; r.record = Info(); r.recordData = std::make_shared<R>(x);
    return r;
  }
  static bool From(const Value& v, R& out, std::string& err) {
    // FsRecordInfo returns the same object on each call, so comparing addresses identifies the
    // struct. That match is what allows the cast from untyped data on the next line; without it,
    // the bytes could belong to another record.
    if (v.kind == ValueKind::Record && v.record == Info() && v.recordData) {
      out = *static_cast<const R*>(v.recordData.get());
      return true;
    }
    err = "expected a " + Info()->name + "(...) record";
    return false;
  }
};
template <class T, class A> struct ValueTraits<std::vector<T, A>> {
  static ParamInfo Describe() {
    ParamInfo p; p.kind = ValueKind::List;
    // Static because the description keeps a pointer to it, which must outlive this call. There is
    // one per vector type.
    static const ParamInfo element = ValueTraits<T>::Describe();
    p.element = &element;
    p.typeName = "list of " + element.typeName;
    return p;
  }
  static Value To(const std::vector<T, A>& x) {
    std::vector<Value> l;
    l.reserve(x.size());
    for (const auto& e : x) l.push_back(ValueTraits<T>::To(e));
    return Value::List(std::move(l));
  }
  static bool From(const Value& v, std::vector<T, A>& out, std::string& err) {
    if (v.kind != ValueKind::List) { err = "expected a list"; return false; }
    // Built aside and moved in at the end, so a bad element leaves the target as it was: reading
    // [1, 2, "x"] into a vector of int fails at the third element with that element's error, and
    // out keeps its old contents.
    std::vector<T, A> r;
    for (const auto& e : v.list) {
      T x{};
      if (!ValueTraits<T>::From(e, x, err)) return false;
      r.push_back(std::move(x));
    }
    out = std::move(r);
    return true;
  }
};

// The type an argument is stored as: const std::string& becomes std::string.
template <class T> using Bare = std::remove_cvref_t<T>;

// ---- invokers ----------------------------------------------------------------------

template <class... A, std::size_t... I>
bool ConvertArgs([[maybe_unused]] std::span<const Value> args, [[maybe_unused]] std::tuple<Bare<A>...>& out,
                 [[maybe_unused]] std::string& err, std::index_sequence<I...>) {
  // The fold runs left to right and ok && skips the rest after a failure, so err describes the
  // first bad argument. args[I] is not bounds-checked, so callers compare the counts first.
  bool ok = true;
  ((ok = ok && ValueTraits<Bare<A>>::From(args[I], std::get<I>(out), err)), ...);
  return ok;
}

// Wraps a typed call in the uniform signature that scripts and messages use: check the argument
// count, convert each argument, call, convert the result. Returns false with err set, before the
// call is made, when the count or a conversion is wrong.
template <class R, class Call, class... A>
InvokeFn MakeInvoker(Call call) {
  return [call](Object* self, std::span<const Value> args, Value& result, std::string& err) -> bool {
    if (args.size() != sizeof...(A)) {
      err = "takes " + std::to_string(sizeof...(A)) + " argument(s), given " + std::to_string(args.size());
      return false;
    }
    // Holds the converted arguments for the length of the call. Each type must be
    // default-constructible, and what the callee writes through a reference parameter ends here,
    // not in the caller's Values.
    std::tuple<Bare<A>...> conv;
    if (!ConvertArgs<A...>(args, conv, err, std::index_sequence_for<A...>{})) return false;
    if constexpr (std::is_void_v<R>) {
      std::apply([&](auto&... a) { call(self, a...); }, conv);
      // Resets the result, so a void call does not leave the caller with an older value.
      result = Value();
    } else {
      // The explicit -> R keeps a returned reference a reference; it is converted to a Value while
      // the arguments are still alive.
      result = ValueTraits<Bare<R>>::To(std::apply([&](auto&... a) -> R { return call(self, a...); }, conv));
    }
    return true;
  };
}

// Describes the parameters in declaration order. No parameters give an empty list, which is what
// MonoBehaviour looks for when it resolves an Invoke by name.
template <class... A> std::vector<ParamInfo> DescribeParams() { return {ValueTraits<Bare<A>>::Describe()...}; }

// ---- the builder -------------------------------------------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& Namespace(std::string ns) { info_.ns = std::move(ns); return *this; }
  TypeBuilder& Order(int executionOrder) { info_.executionOrder = executionOrder; return *this; }

  // Registers a data member through its member pointer. The accessors cast self to T without a
  // check, so callers must pass an object of this type. The result refers to the entry in the
  // type's own list, so settings made through it reach the registered field.
  template <class M>
  FieldInfo& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = ValueTraits<M>::Describe();
    f.owner = &info_;
    f.get = [member](Object* self) { return ValueTraits<M>::To(static_cast<T*>(self)->*member); };
    // A const member gets no setter; the empty set function marks it as read-only.
    if constexpr (!std::is_const_v<M>) {
      f.set = [member](Object* self, const Value& v, std::string& err) {
        // Converted into a temporary first, so a refused value leaves the member unchanged.
        M tmp{};
        if (!ValueTraits<M>::From(v, tmp, err)) return false;
        static_cast<T*>(self)->*member = std::move(tmp);
        return true;
      };
    }
    info_.fields.push_back(std::move(f));
    return info_.fields.back();
  }
  // An int field that holds an enumeration's value: prints as a number, accepts names.
  template <class M, NamedEnum E>
  FieldInfo& FieldAsEnum(std::string name, M T::*member, E*) {
    // Only the description gains the enum. The setter is still the one for M and an int setter
    // refuses strings, so a name has to be turned into its number through enumInfo before it gets
    // there.
    FieldInfo& f = Field(std::move(name), member);
    f.type.enumInfo = &FsEnumInfo(static_cast<E*>(nullptr));
    return f;
  }
  // A field backed by functions instead of a member, so reading and writing can run code. V is
  // named by the caller, as it cannot be deduced from the functions. Pass nullptr as the setter
  // for a read-only property.
  template <class V, class G, class S>
  FieldInfo& Property(std::string name, G getter, S setter) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = ValueTraits<V>::Describe();
    f.owner = &info_;
    f.get = [getter](Object* self) { return ValueTraits<V>::To(getter(*static_cast<T*>(self))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      f.set = [setter](Object* self, const Value& v, std::string& err) {
        V tmp{};
        if (!ValueTraits<V>::From(v, tmp, err)) return false;
        // Reached only after the conversion succeeded, so the setter is not called for a refused
        // value.
        setter(*static_cast<T*>(self), tmp);
        return true;
      };
    }
    info_.fields.push_back(std::move(f));
    return info_.fields.back();
  }
  // A process-wide value (a static member).
  template <class M>
  FieldInfo& Static(std::string name, M* var) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = ValueTraits<M>::Describe();
    f.owner = &info_;
    f.isStatic = true;
    // Captures the variable's address and ignores the object, so the variable must live as long as
    // the type's description. A setter is built whatever M is, so unlike Field this does not
    // compile for a const variable.
    f.get = [var](Object*) { return ValueTraits<M>::To(*var); };
    f.set = [var](Object*, const Value& v, std::string& err) {
      M tmp{};
      if (!ValueTraits<M>::From(v, tmp, err)) return false;
      *var = std::move(tmp);
      return true;
    };
    info_.fields.push_back(std::move(f));
    return info_.fields.back();
  }
  // The static counterpart of FieldAsEnum: values stay numbers, and the enum is attached to the
  // description.
  template <class M, NamedEnum E>
  FieldInfo& StaticAsEnum(std::string name, M* var, E*) {
    FieldInfo& f = Static(std::move(name), var);
    f.type.enumInfo = &FsEnumInfo(static_cast<E*>(nullptr));
    return f;
  }

  // C may be a base of T because a pointer to an inherited method has the base's class in its
  // type. Without that, &Derived::Method would not match when only the base declares Method.
  template <class R, class C, class... A>
    requires std::is_base_of_v<C, T>
  OperationInfo& Op(std::string name, R (C::*fn)(A...)) {
    // Arguments arrive as lvalues from the invoker's tuple: a const reference parameter binds to
    // the stored value, and a by-value one copies it.
    auto call = [fn](Object* self, Bare<A>&... a) -> R { return (static_cast<T*>(self)->*fn)(a...); };
    return AddOp(std::move(name), DescribeParams<A...>(), ResultOf<R>(), engine::MakeInvoker<R, decltype(call), A...>(call));
  }
  // Repeated for const methods, since const is part of a method pointer's type and the overload
  // above does not match them.
  template <class R, class C, class... A>
    requires std::is_base_of_v<C, T>
  OperationInfo& Op(std::string name, R (C::*fn)(A...) const) {
    auto call = [fn](Object* self, Bare<A>&... a) -> R { return (static_cast<T*>(self)->*fn)(a...); };
    return AddOp(std::move(name), DescribeParams<A...>(), ResultOf<R>(), engine::MakeInvoker<R, decltype(call), A...>(call));
  }
  template <class R, class... A>
  OperationInfo& StaticOp(std::string name, R (*fn)(A...)) {
    // The object is never read, so a static operation can be invoked without one.
    auto call = [fn](Object*, Bare<A>&... a) -> R { return fn(a...); };
    OperationInfo& op = AddOp(std::move(name), DescribeParams<A...>(), ResultOf<R>(), engine::MakeInvoker<R, decltype(call), A...>(call));
    op.isStatic = true;
    return op;
  }

  // Runs once per type, inside the initialiser of the static in its StaticType. Asking for the
  // base's StaticType first builds the base's description before this one. The body must not call
  // T::StaticType(), whose static is still being initialised.
  static TypeInfo* Build(const char* name, void (*reg)(TypeBuilder<T>&)) {
    auto* info = new TypeInfo(TypeInfo::Make(name, "", &T::Super::StaticType()));
    TypeBuilder<T> b(*info);
    reg(b);
    // Added after the body has run, so the registry receives a description that already has its
    // fields and operations. It is never freed, since fields and operations keep pointers to it as
    // their owner.
    TypeRegistry::Add(info);
    return info;
  }

 private:
  template <class R> static ParamInfo ResultOf() {
    // There are no traits for void, so a void result is a default ParamInfo.
    if constexpr (std::is_void_v<R>) return ParamInfo{};
    else return ValueTraits<Bare<R>>::Describe();
  }
  OperationInfo& AddOp(std::string name, std::vector<ParamInfo> params, ParamInfo result, InvokeFn inv) {
    OperationInfo op;
    op.name = std::move(name);
    op.params = std::move(params);
    op.result = std::move(result);
    op.invoke = std::move(inv);
    // The owner is the type being built, even when the method was inherited from a base.
    op.owner = &info_;
    info_.operations.push_back(std::move(op));
    return info_.operations.back();
  }
  TypeInfo& info_;
};

// A record type (a struct passed to operations, built by scripts as Name(args...)).
template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  // Adds one way to build the record; call it once per argument list. The types are written out by
  // hand, and for an aggregate they must follow its member order. Braces refuse narrowing, so
  // Ctor<double>() on a struct holding one float does not compile, and members beyond the list get
  // their defaults.
  template <class... A>
  RecordBuilder& Ctor() {
    RecordInfo::Ctor c;
    c.params = DescribeParams<A...>();
    c.make = [](std::span<const Value> args, std::shared_ptr<const void>& out, std::string& err) {
      // Must come before ConvertArgs, which indexes args without checking.
      if (args.size() != sizeof...(A)) { err = "wrong number of arguments"; return false; }
      std::tuple<Bare<A>...> conv;
      if (!ConvertArgs<A...>(args, conv, err, std::index_sequence_for<A...>{})) return false;
      // The shared pointer drops the type to const void but keeps R's deleter, so R is still
      // destroyed properly. out is set only when the arguments converted.
      out = std::apply(
          [](auto&... a) {
            // Aggregates are braced: not every compiler takes parentheses for them.
            if constexpr (std::is_aggregate_v<R>)
              return std::make_shared<R>(R{a...});
            else
              return std::make_shared<R>(a...);
          },
          conv);
      return true;
    };
    info_.ctors.push_back(std::move(c));
    return *this;
  }
  template <class F> RecordBuilder& Print(F f) {
    // The cast is unchecked: p must point to an R, as the data of a Value carrying this RecordInfo
    // does.
    info_.print = [f](const void* p) { return f(*static_cast<const R*>(p)); };
    return *this;
  }

 private:
  RecordInfo& info_;
};

}  // namespace engine

// In the .cpp of a type declared with FS_OBJECT, in the type's namespace.
#define FS_REGISTER(Type)                                                                   \
  static void FsRegisterBody_##Type(::engine::TypeBuilder<Type>& t);                        \
  const ::engine::TypeInfo& Type::StaticType() {                                            \
    static const ::engine::TypeInfo* info = ::engine::TypeBuilder<Type>::Build(#Type, &FsRegisterBody_##Type); \
    return *info;                                                                           \
  }                                                                                         \
  [[maybe_unused]] static const bool fs_registered_##Type = (Type::StaticType(), true);     \
  static void FsRegisterBody_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

// Declares a record next to its struct (in its namespace); define with FS_RECORD_DEFINE.
#define FS_RECORD(R) const ::engine::RecordInfo& FsRecordInfo(R*);
// The braces after the macro become the body that fills the builder, as in FS_RECORD_DEFINE(Hit) {
// r.Ctor<int>(); }, and scripts see the struct's own name, "Hit". Unlike FS_REGISTER, nothing here
// runs at startup: the description is made on the first FsRecordInfo call, for example when an
// operation taking the record is registered. It is kept for the life of the process, which the
// address comparison in the record traits relies on.
#define FS_RECORD_DEFINE(R)                                                                 \
  static void FsRecordBody_##R(::engine::RecordBuilder<R>& r);                              \
  const ::engine::RecordInfo& FsRecordInfo(R*) {                                            \
    static const ::engine::RecordInfo* info = [] {                                          \
      auto* i = new ::engine::RecordInfo{#R, {}, {}};                                       \
      ::engine::RecordBuilder<R> b(*i);                                                     \
      FsRecordBody_##R(b);                                                                  \
      return i;                                                                             \
    }();                                                                                    \
    return *info;                                                                           \
  }                                                                                         \
  static void FsRecordBody_##R(::engine::RecordBuilder<R>& r)
