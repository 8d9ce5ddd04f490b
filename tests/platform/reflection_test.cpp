// The type registry: fields base-first with metadata, creation by name, typed get and set,
// methods invoked by name, Extends across levels and the layout check.
#include <gtest/gtest.h>

#include "framework/platform/reflection.h"

namespace {

// A base class with two registered fields, whose Describe the registry uses for reflection.
class TAnimal : public Object {
public:
    int32_t legs = 4;
    String name = "rex";
    static void Describe(TTypeBuilder<TAnimal>& t) {
        // Field returns the builder, so calls chain. The optional third argument is metadata text,
        // and a bare word like nosave later reads back as "1".
        t.Field("legs", &TAnimal::legs).Field("name", &TAnimal::name, "nosave");
    }
};

// Has one field of each kind the registry converts between: 64-bit integer, float, double, byte,
// 16-bit integer, object pointer and int array. It also has two methods to invoke by name.
class TDog : public TAnimal {
public:
    int64_t barks = 0;
    float weight = 1.5f;
    double height = 0.25;
    uint8_t age = 3;
    uint16_t tricks = 7;
    TAnimal* friendOf = nullptr;
    TArray<int32_t>* bones = nullptr;
    String Bark(int32_t times, const String& word) {
        barks += times;
        String out;
        for (int32_t i = 0; i < times; ++i) out += word;
        return out;
    }
    int32_t Legs() { return legs; }
    static void Describe(TTypeBuilder<TDog>& t) {
        // Metadata text holds space-separated entries. "doload=1" gives a value, and the bare
        // "nopersist" reads as "1".
        t.Field("barks", &TDog::barks, "doload=1 nopersist")
            .Field("weight", &TDog::weight)
            .Field("height", &TDog::height)
            .Field("age", &TDog::age)
            .Field("tricks", &TDog::tricks)
            .Field("friendOf", &TDog::friendOf, "CloneUseReference")
            .Field("bones", &TDog::bones);
        // Methods are registered by member pointer. Bark's int32_t and String parameters must be
        // converted from boxed arguments when invoked.
        t.Method("Bark", &TDog::Bark).Method("Legs", &TDog::Legs);
    }
};

// Only naps is registered, and forgotten is left out. The layout check test expects exactly one
// problem from this class.
class TPuppy : public TDog {
public:
    int32_t naps = 0;
    int32_t forgotten = 0;
    static void Describe(TTypeBuilder<TPuppy>& t) { t.Field("naps", &TPuppy::naps); }
};

// Registers each class with its base, and gives TDog its own type-level metadata. Every test calls
// this first, so no test depends on which ran before it.
void RegisterAnimals() {
    RegisterType<TAnimal, Object>("TAnimal");
    RegisterType<TDog, TAnimal>("TDog", "nosave");
    RegisterType<TPuppy, TDog>("TPuppy");
}

TEST(Reflection, ListsFieldsBaseFirstWithMetadata) {
    RegisterAnimals();
    // Type lookup ignores case, since "tdog" finds TDog. Field lookup does too, since "NAME" finds
    // name below.
    TTypeId* dog = TTypeId::ForName("tdog");
    ASSERT_NE(dog, nullptr);
    std::vector<std::string> names;
    for (TField* f : dog->EnumFields()) names.push_back(f->Name().ToUTF8());
    // Inherited fields come first, in TAnimal's Describe order, then TDog's own fields in its
    // Describe order.
    EXPECT_EQ(names, (std::vector<std::string>{"legs", "name", "barks", "weight", "height", "age", "tricks",
                                               "friendOf", "bones"}));
    EXPECT_EQ(dog->FindField("NAME")->MetaData("nosave"), String("1"));
    EXPECT_EQ(dog->FindField("barks")->MetaData("doload"), String("1"));
    EXPECT_EQ(dog->FindField("barks")->MetaData("nopersist"), String("1"));
    // A key that was never given reads as an empty text. friendOf carries only CloneUseReference.
    EXPECT_EQ(dog->FindField("friendOf")->MetaData("NoClone"), String(""));
    EXPECT_EQ(dog->MetaData("nosave"), String("1"));
    // Field types come from the C++ member types: TArray<int32_t>* becomes "Int[]", TAnimal*
    // becomes TAnimal, and uint8_t becomes the Byte type.
    EXPECT_EQ(dog->FindField("bones")->TypeId()->Name(), String("Int[]"));
    EXPECT_EQ(dog->FindField("friendOf")->TypeId()->Name(), String("TAnimal"));
    EXPECT_EQ(dog->FindField("age")->TypeId(), TTypeId::ByteType());
}

TEST(Reflection, ExtendsAcrossThreeLevels) {
    RegisterAnimals();
    TTypeId* animal = TTypeId::ForName("TAnimal");
    TTypeId* puppy = TTypeId::ForName("TPuppy");
    // Extends follows the base chain through TDog up to Object and counts a type as extending
    // itself. It never goes downward.
    EXPECT_TRUE(puppy->Extends(animal));
    EXPECT_TRUE(puppy->Extends(TTypeId::ObjectType()));
    EXPECT_TRUE(puppy->Extends(puppy));
    EXPECT_FALSE(animal->Extends(puppy));
    // NewObject builds an instance whose runtime type resolves back to the same TTypeId.
    EXPECT_EQ(TTypeId::ForObject(puppy->NewObject()), puppy);
}

TEST(Reflection, CreatesByNameAndSetsEachKind) {
    RegisterAnimals();
    Object* o = TTypeId::ForName("TDog")->NewObject();
    auto* dog = Cast<TDog>(o);
    ASSERT_NE(dog, nullptr);
    TTypeId* t = TTypeId::ForObject(o);
    // Setters convert into the field's own type. The text "2.5" is parsed into the float, and 300
    // stored in the byte keeps 300 mod 256 = 44.
    t->FindField("legs")->SetInt(o, 3);
    t->FindField("barks")->SetLong(o, 5000000000LL);
    t->FindField("weight")->SetString(o, "2.5");
    t->FindField("height")->SetDouble(o, 0.125);
    t->FindField("age")->SetInt(o, 300);
    t->FindField("name")->SetString(o, "fido");
    EXPECT_EQ(dog->legs, 3);
    EXPECT_EQ(dog->barks, 5000000000LL);
    EXPECT_EQ(dog->weight, 2.5f);
    EXPECT_EQ(dog->height, 0.125);
    EXPECT_EQ(dog->age, 44);  // wraps like a byte
    EXPECT_EQ(dog->name, String("fido"));
    EXPECT_EQ(t->FindField("weight")->GetString(o), String("2.50000000"));
    // Reading 5000000000 as an Int wraps: 5000000000 - 4294967296 = 705032704.
    EXPECT_EQ(t->FindField("barks")->GetInt(o), int32_t(705032704));
    EXPECT_EQ(String::FromObject(t->FindField("legs")->Get(o)), String("3"));

    // Every field reads back as each kind; reals truncate toward zero, integers wrap.
    t->FindField("tricks")->SetDouble(o, 65539.7);
    EXPECT_EQ(dog->tricks, 3);
    t->FindField("height")->SetFloat(o, -0.75f);
    struct Read {
        const char* field;
        int32_t asInt;
        int64_t asLong;
        float asFloat;
        double asDouble;
        const char* asText;
    };
    // Text output follows each field's type. The double height shows 17 significant digits, the
    // float weight shows 9, and integers show no point. "fido" has no digits, so it reads as 0 in
    // every numeric kind.
    const Read reads[] = {
        {"legs", 3, 3, 3.0f, 3.0, "3"},
        {"barks", 705032704, 5000000000LL, 5e9f, 5e9, "5000000000"},
        {"weight", 2, 2, 2.5f, 2.5, "2.50000000"},
        {"height", 0, 0, -0.75f, -0.75, "-0.75000000000000000"},
        {"age", 44, 44, 44.0f, 44.0, "44"},
        {"tricks", 3, 3, 3.0f, 3.0, "3"},
        {"name", 0, 0, 0.0f, 0.0, "fido"},
    };
    for (const Read& r : reads) {
        TField* f = t->FindField(r.field);
        EXPECT_EQ(f->GetInt(o), r.asInt) << r.field;
        EXPECT_EQ(f->GetLong(o), r.asLong) << r.field;
        EXPECT_EQ(f->GetFloat(o), r.asFloat) << r.field;
        EXPECT_EQ(f->GetDouble(o), r.asDouble) << r.field;
        EXPECT_EQ(f->GetString(o).ToUTF8(), r.asText) << r.field;
        EXPECT_EQ(String::FromObject(f->Get(o)).ToUTF8(), r.asText) << r.field;
    }

    auto* other = new TAnimal();
    // Set on an object field checks the value's type. A TAnimal is accepted. A String is refused
    // with false and the field is left unchanged. Null is accepted and clears the field.
    EXPECT_TRUE(t->FindField("friendOf")->Set(o, other));
    EXPECT_EQ(dog->friendOf, other);
    EXPECT_FALSE(t->FindField("friendOf")->Set(o, String("not an animal").AsObject()));
    EXPECT_EQ(dog->friendOf, other);
    EXPECT_TRUE(t->FindField("friendOf")->Set(o, nullptr));
    EXPECT_EQ(dog->friendOf, nullptr);

    // The field's TTypeId creates an array with a matching element type and 3 elements, and Set
    // then accepts it.
    TArrayBase* bones = t->FindField("bones")->TypeId()->NewArray(3);
    EXPECT_TRUE(t->FindField("bones")->Set(o, bones));
    ASSERT_NE(dog->bones, nullptr);
    EXPECT_EQ(dog->bones->Length(), 3);
}

TEST(Reflection, InvokesMethodsByName) {
    RegisterAnimals();
    auto* puppy = new TPuppy();
    TTypeId* t = TTypeId::ForObject(puppy);
    // Method lookup ignores case. Invoke turns the boxed text "3" into the int32_t argument and
    // boxes Bark's String result. Three times "wo" gives "wowowo" and adds 3 to barks.
    TMethod* bark = t->FindMethod("bark");
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->ArgCount(), 2);
    Object* result = bark->Invoke(puppy, TArray<Object*>::Of({String("3").AsObject(), String("wo").AsObject()}));
    EXPECT_EQ(String::FromObject(result), String("wowowo"));
    EXPECT_EQ(puppy->barks, 3);
    // A method with no parameters is invoked with a null argument array, and its int32_t result
    // comes back boxed.
    EXPECT_EQ(String::FromObject(t->FindMethod("Legs")->Invoke(puppy, nullptr)), String("4"));
    EXPECT_EQ(t->FindMethod("Missing"), nullptr);
}

TEST(Reflection, LayoutCheckFindsUnregisteredMembers) {
    RegisterAnimals();
    EXPECT_TRUE(TTypeId::ForName("TAnimal")->CheckLayout().empty());
    EXPECT_TRUE(TTypeId::ForName("TDog")->CheckLayout().empty());
    // TAnimal and TDog register every member and report nothing. TPuppy leaves forgotten
    // unregistered, which gives one problem whose text names TPuppy.
    GcVector<String> problems = TTypeId::ForName("TPuppy")->CheckLayout();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].Contains("TPuppy")) << problems[0].ToUTF8();
}

TEST(Reflection, ArrayTypesByName) {
    // Array types are known by name without registration. NewArray(2) makes an array whose
    // elements parse from text, and "String[,]" counts two dimensions.
    TTypeId* ints = TTypeId::ForName("Int[]");
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->ElementType(), TTypeId::IntType());
    TArrayBase* a = ints->NewArray(2);
    a->SetFromString(1, "42");
    EXPECT_EQ(a->GetAsString(1), String("42"));
    EXPECT_EQ(TTypeId::ForObject(a), ints);
    EXPECT_EQ(TTypeId::ForName("String[,]")->ArrayDimensions(), 2);
    EXPECT_EQ(TTypeId::ForObject(String("x").AsObject()), TTypeId::StringType());
}

TEST(Reflection, ArraysOfAClassNamedByTextHoldThatClass) {
    RegisterAnimals();
    // For a registered class, a text array name yields an array of that class's pointers in both
    // the one- and two-dimensional forms. A TDog is stored as a TAnimal, and a String is refused.
    for (const char* name : {"TAnimal[]", "TAnimal[,]"}) {
        TArrayBase* a = TTypeId::ForName(name)->NewArray(2);
        EXPECT_NE(Cast<TArray<TAnimal*>>(a), nullptr) << name;
        EXPECT_TRUE(a->SetFromObject(0, new TDog()));
        EXPECT_FALSE(a->SetFromObject(1, String("no animal").AsObject()));
    }
}

TEST(Reflection, ArraysOfArraysAreMadeWithTheirElementArrayType) {
    auto* ints = new TArray<TArray<int32_t>*>(1);
    // The runtime type of an array of int arrays makes new arrays of the same nested element type.
    // Those arrays accept an int array as an element.
    TArrayBase* made = TTypeId::ForObject(ints)->NewArray(2);
    EXPECT_NE(Cast<TArray<TArray<int32_t>*>>(made), nullptr);
    EXPECT_TRUE(made->SetFromObject(0, TArray<int32_t>::Of({1, 2})));
    // Asking for the name before the C++ type is first seen through Of must still lead to a typed
    // array afterward.
    TTypeId::ForName("Float[][]");
    TTypeId::Of<TArray<TArray<float>*>*>();  // the C++ type is seen after the name
    EXPECT_NE(Cast<TArray<TArray<float>*>>(TTypeId::ForName("Float[][]")->NewArray(1)), nullptr);
}

}  // namespace
