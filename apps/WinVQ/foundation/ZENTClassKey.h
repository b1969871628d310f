#pragma once

// The name under which the class factory knows a requestable type. Every
// type that portable code asks the class factory for declares its key once,
// beside its class:
//     ZENT_CLASS_KEY(ZENTFile)              // key "ZENTFile"
//     ZENT_CLASS_KEY_NAMED(Type, "text")    // a key spelt out (templates)
// The registry's rows use the same texts. Asking for a type without a key
// does not compile.

template <typename T> struct ZENTClassKey;

#define ZENT_CLASS_KEY_NAMED(Type, Text)                                                                               \
    template <> struct ZENTClassKey<Type> {                                                                            \
        static constexpr const char* value = Text;                                                                     \
    };

#define ZENT_CLASS_KEY(Type) ZENT_CLASS_KEY_NAMED(Type, #Type)

// Keys of requestable classes whose headers do not declare one themselves.
class ZENTSize2;
ZENT_CLASS_KEY(ZENTSize2)
