/*
 * Writes a registered object graph as XML and reads it back. Writing starts at WriteDocument,
 * which wraps the object in a "bmo" root element carrying BMO_VERSION. SerializeObject gives each
 * object an element with a base-36 "id" from GetObjRef, and later occurrences of the same object
 * become elements with only a "ref". For each object, a per-type TXMLSerializer, string-conversion
 * hooks or field-by-field output is used, in that order. Reading goes through ReadElement, which
 * records each created object under its id in objectMap so that refs resolve to the same instance,
 * and DeserializeFields fills fields by name. Free clears the per-document state, TXMLSerializer
 * forwards its calls to its owning TPersist, and instances must come from
 * TXMLPersistenceBuilder::Build, which sets the flag CheckInited tests.
 */
#include "framework/base/persistence/persist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeinfo>

#include "framework/base/logger.h"
#include "framework/base/persistence/xmlserializers.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "framework/platform/stream.h"
#include "framework/platform/thread.h"

namespace {

// Read failures are thrown as a TPersistException carrying the message; the function never returns
// to its caller.
[[noreturn]] void Fail(const String& message) { ThrowObject(new TPersistException(message)); }

// Null, the empty text and empty arrays are never written: readers see them as empty fields.
bool IsEmptyValue(Object* o) {
    if (!o) return true;
    if (auto* text = Cast<TStringObject>(o)) return text->length == 0;
    if (auto* array = Cast<TArrayBase>(o)) return array->Length() == 0;
    return false;
}

bool HasMeta(const String& value) { return !value.IsEmpty(); }

// A type or field marked "nosave" without "doload" is not read.
template <class Registered> bool NotLoaded(const Registered* r) {
    // Works for both TField and TTypeId. A metadata entry counts as present when its text is
    // non-empty, so "doload" makes a "nosave" member readable again.
    return HasMeta(r->MetaData("nosave")) && !HasMeta(r->MetaData("doload"));
}

// Fields marked "nopersist" or "nosave", and fields of no registered type, are not written.
bool Written(const TField* field) {
    // A null TypeId means the field's type is not registered, and WriteField would have no kind to
    // switch on.
    return !HasMeta(field->MetaData("nopersist")) && !HasMeta(field->MetaData("nosave")) && field->TypeId();
}

// Example: 3.0f is written "3" and 2.5f in float form.
std::string FloatText(float v) {
    // Whole values are written as integers, however large; the rest (NaN and the infinities too)
    // in the float form. Reading takes either form.
    if (!std::isfinite(v) || std::trunc(v) != v) return FormatFloat(v);
    // Magnitudes below 2^63 fit int64_t. Converting a larger float to int64_t is undefined, so
    // such values (for example 1e20f) are printed with "%.0f" as a full integer instead.
    if (std::fabs(v) < 9223372036854775808.0f) return FormatLong(int64_t(v));
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", double(v));
    return text;
}

// Gives the "type" attribute names that DeserializeFields compares against. Every kind not listed
// yields "double", so only numeric kinds should be passed, as WriteField does.
const char* NumericTypeName(TTypeId::Kind kind) {
    switch (kind) {
        case TTypeId::Kind::Byte: return "byte";
        case TTypeId::Kind::Short: return "short";
        case TTypeId::Kind::Int: return "int";
        case TTypeId::Kind::Long: return "long";
        case TTypeId::Kind::Float: return "float";
        default: return "double";
    }
}

// Used in error messages for a value that a field or array rejects.
String TypeNameOf(Object* o) {
    if (!o) return "null";
    TTypeId* type = TTypeId::ForObject(o);
    return type ? type->Name() : String("an unregistered type");
}

// Collects the node's children in document order; array reading indexes this vector by element
// position.
GcVector<TXmlNode*> ChildElements(TXmlNode* node) {
    GcVector<TXmlNode*> children;
    for (TXmlNode* c = node->FirstChild(); c; c = c->NextSibling()) children.push_back(c);
    return children;
}

// Flushes at once so that each warning appears immediately, in order with other output.
void PrintLine(const String& line) {
    std::string bytes = line.ToUTF8() + "\n";
    std::fputs(bytes.c_str(), stdout);
    std::fflush(stdout);
}

// Counts the nesting of objects being read. A read may use half of the stack that is left where it
// starts; a document nested deeper is rejected instead of overflowing the stack.
class DepthGuard {
public:
    // On the outermost read (depth 0), the floor is set below the current frame at half the room
    // StackRoomLeft reports; SIZE_MAX means the room is unknown and turns the check off. A deeper
    // frame has a lower address here, so for example 8 MB of room lets the frame address fall 4 MB
    // before the read fails.
    DepthGuard(int32_t& depth, const char*& stackFloor) : _depth(depth) {
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (_depth == 0) {
            const size_t room = StackRoomLeft();
            stackFloor = room != SIZE_MAX ? here - room / 2 : nullptr;
        }
        if (stackFloor && here < stackFloor) Fail("Document nested too deeply");
        ++_depth;
    }
    // The destructor also runs when an exception leaves a read, so the depth always returns to its
    // earlier value.
    ~DepthGuard() { --_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int32_t& _depth;
};

}  // namespace

// --- exceptions ------------------------------------------------------------------------------

TPersistCollisionException::TPersistCollisionException(const String& ref, Object* obj1, Object* obj2)
    : TPersistException("Persist Collision. Matching ref '" + ref + "' for different objects"),
      ref(ref), obj1(obj1), obj2(obj2) {}

void TPersistException::Describe(TTypeBuilder<TPersistException>& t) { t.Field("message", &TPersistException::message); }

void TPersistCollisionException::Describe(TTypeBuilder<TPersistCollisionException>& t) {
    t.Field("ref", &TPersistCollisionException::ref)
        .Field("obj1", &TPersistCollisionException::obj1)
        .Field("obj2", &TPersistCollisionException::obj2);
}

// --- TXMLSerializer --------------------------------------------------------------------------

bool TXMLSerializer::SerializeObject(Object* object, XmlOutput* out) { return persist->SerializeObject(object, out); }
void TXMLSerializer::SerializeFields(TTypeId* typeId, Object* object, XmlOutput* out) {
    persist->SerializeFields(typeId, object, out);
}
int32_t TXMLSerializer::GetFileVersion() { return persist->fileVersion; }
// A null node gives null. An isObjectNode of 1 reads the node itself, and 0 reads its first child
// (see DeSerializeObject).
Object* TXMLSerializer::DeserializeObject(TXmlNode* node, int32_t isObjectNode) {
    return node ? persist->DeSerializeObject(String(), node, 0, isObjectNode) : nullptr;
}
int32_t TXMLSerializer::Contains(const String& ref, Object* object) { return persist->Contains(ref, object); }
void TXMLSerializer::AddObjectRef(const String& ref, Object* object) { persist->objectMap->Insert(ref, object); }
// Returns 1 when ref already maps to this object, and 0 after recording it. A ref mapped to a
// different object throws the collision exception from Contains.
int32_t TXMLSerializer::AddObjectRefAsRequired(const String& ref, Object* object) {
    if (Contains(ref, object)) return 1;
    AddObjectRef(ref, object);
    return 0;
}
// Maps the node's "id" attribute to the object.
void TXMLSerializer::AddObjectRefNode(TXmlNode* node, Object* object) { persist->AddObjectRef(object, node); }
String TXMLSerializer::GetObjRef(Object* object) { return persist->GetObjRef(object); }
Object* TXMLSerializer::GetReferencedObj(const String& ref) { return persist->GetReferencedObj(ref); }
void TXMLSerializer::SerializeField(TField* field, Object* object, XmlOutput* out) {
    persist->SerializeField(field, object, out);
}
Object* TXMLSerializer::CreateObjectInstance(TTypeId* typeId, TXmlNode* node) {
    return persist->CreateObjectInstance(typeId, node);
}
void TXMLSerializer::DeserializeFields(TTypeId* typeId, Object* object, TXmlNode* node) {
    persist->DeserializeFields(typeId, object, node);
}

void TXMLSerializer::Describe(TTypeBuilder<TXMLSerializer>& t) { t.Field("persist", &TXMLSerializer::persist); }

// --- TPersist: common ------------------------------------------------------------------------

int32_t TPersist::format = 0;
int32_t TPersist::compressed = 0;
int32_t TPersist::maxDepth = 0;

// Build sets _inited to 1 right after construction, and CheckInited rejects any instance where it
// is not set.
TPersist::TPersist() = default;

void TPersist::CheckInited() {
    // A misuse of the class, not a fault of what is read or written: the text itself is thrown.
    if (!_inited) Throw("Use TXMLPersistenceBuilder to create TPersist instance.");
}

// Resets all per-document state: releases doc, forgets the sibling position, the id map, the
// reference numbering and the read depth, so ids start again at 1. The field, hook and type caches
// are kept. When the caller owns the document, ReadScope nulls doc first.
void TPersist::Free() {
    if (doc) doc->Free();
    doc = nullptr;
    lastNode = nullptr;
    objectMap->Clear();
    _refs.clear();
    _lastRef = 0;
    _readDepth = 0;
}

// Returns the held document's text, indented when format is 1. It is empty when no document is
// held, for example after SerializeToFile, which frees it.
String TPersist::ToString() { return doc ? doc->ToText(format == 1) : String(); }

// Returns 0 when ref is unknown and 1 when it names this very object. A ref naming another object
// throws TPersistCollisionException, because ids must map one-to-one to objects within a document.
int32_t TPersist::Contains(const String& ref, Object* object) {
    if (!objectMap->Contains(ref)) return 0;
    Object* known = objectMap->ValueForKey(ref);
    if (known == object) return 1;
    ThrowObject(new TPersistCollisionException(ref, object, known));
}

// Objects are numbered in the order they are first asked for, starting at 1, and null is always
// "0". The same object gets the same text until Free clears _refs; for example, the 37th distinct
// object gets "11".
String TPersist::GetObjRef(Object* object) {
    if (!object) return "0";
    auto it = _refs.find(object);
    if (it == _refs.end()) it = _refs.emplace(object, ++_lastRef).first;
    return Base36(it->second);
}

// Digits are filled backwards from the least significant one. A uint64_t needs at most 13 base-36
// digits, so 16 chars with the terminator suffice. Example: 71 gives 71 % 36 = 35, which is 'Z',
// then 71 / 36 = 1, so the result is "1Z". The do-while makes 0 give "0".
String TPersist::Base36(uint64_t value) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char buffer[16];
    int32_t at = int32_t(sizeof(buffer));
    buffer[--at] = '\0';
    do {
        buffer[--at] = digits[value % 36];
        value /= 36;
    } while (value > 0);
    return String(buffer + at);
}

// Keys the serializer by the type name it handles and binds it to this instance, so its forwarding
// calls reach this TPersist.
void TPersist::AddSerializer(TXMLSerializer* s) {
    if (!s) return;
    serializers->Insert(s->TypeName(), s);
    s->persist = this;
}

// Caches field lookups per owner type and name, including misses (a null field), so an unknown
// field costs a single FindField. The lookup uses the view, but the stored key is converted to
// FieldName because the view points at scratch text that is reused for each child.
const TPersist::FieldRead& TPersist::FieldNamed(TTypeId* type, std::string_view name) {
    auto it = _fields.find(std::make_pair(type, name));
    if (it != _fields.end()) return it->second;
    FieldRead read;
    read.field = type->FindField(String(name));
    read.skipped = read.field && NotLoaded(read.field);
    return _fields.emplace(FieldKey(type, FieldName(name)), read).first->second;
}

// Caches per type: the Serialize<Name>ToString / DeSerialize<Name>FromString methods, whether the
// type is not loaded, and the writable fields in EnumFields order, which fixes the order in which
// fields are written.
const TPersist::Hooks& TPersist::HooksOf(TTypeId* type) {
    auto it = _hooks.find(type);
    if (it != _hooks.end()) return it->second;
    Hooks hooks;
    hooks.serialize = type->FindMethod("Serialize" + type->Name() + "ToString");
    hooks.deserialize = type->FindMethod("DeSerialize" + type->Name() + "FromString");
    hooks.skipped = NotLoaded(type);
    for (TField* field : type->EnumFields())
        if (Written(field)) hooks.written.push_back(field);
    return _hooks.emplace(type, hooks).first->second;
}

TTypeId* TPersist::TypeNamed(std::string_view name) {
    auto it = _types.find(name);
    if (it != _types.end()) return it->second;
    TTypeId* type = TTypeId::ForName(String(name));
    if (type) _types.emplace(FieldName(name), type);  // a name unknown now may be registered later
    return type;
}

// --- TPersist: writing -----------------------------------------------------------------------

String TPersist::Serialize(Object* object) { return SerializeToString(object); }

// Readers take "ver" as fileVersion, which changes how older documents are read (for example,
// plain "string" fields below version 8). An empty or unregistered object still yields a bare
// root.
void TPersist::WriteDocument(Object* object, XmlOutput* out) {
    out->StartElement("bmo");
    out->Attribute("ver", FormatInt(BMO_VERSION));
    SerializeObject(object, out);
    out->EndElement();
}

// Free first so that ids start at 1. The built document stays in doc so that ToString can render
// it.
String TPersist::SerializeToString(Object* object) {
    CheckInited();
    Free();
    doc = TXmlDoc::Create("1.0");
    XmlDocBuilder builder(doc);
    WriteDocument(object, &builder);
    return ToString();
}

// Returns true only when the writer finishes and Commit succeeds. The text is streamed piece by
// piece rather than built as a tree, and the final Free drops the ids.
bool TPersist::SerializeToFile(Object* object, const String& path) {
    CheckInited();
    Free();
    AtomicFileWriter file(path);
    // A format of 1 means indented output. Each piece goes to file.Write, whose boolean result
    // reports a failed write back to the writer.
    XmlWriter writer(format == 1, [&file](std::string_view piece) { return file.Write(piece.data(), piece.size()); });
    WriteDocument(object, &writer);
    bool saved = writer.Finish() && file.Commit();
    Free();
    return saved;
}

// The tree is built in a separate document rather than in doc, so the caller receives it and the
// Free afterwards only clears references.
TXmlDoc* TPersist::SerializeToDoc(Object* object) {
    CheckInited();
    Free();
    TXmlDoc* out = TXmlDoc::Create("1.0");
    XmlDocBuilder builder(out);
    WriteDocument(object, &builder);
    Free();
    return out;
}

// With a null stream every piece reports failure, so the result is false instead of a null
// dereference.
bool TPersist::SerializeToStream(Object* object, TStream* stream) {
    CheckInited();
    Free();
    XmlWriter writer(format == 1,
                     [stream](std::string_view piece) { return stream && stream->WriteBytes(piece.data(), piece.size()); });
    WriteDocument(object, &writer);
    bool written = writer.Finish();
    Free();
    return written;
}

// Returns false and writes nothing for null, for empty texts and arrays, and for unregistered
// classes. Arrays get an "_array_" element with their element type and size, texts get their
// content, and other objects go to SerializeByType.
bool TPersist::SerializeObject(Object* object, XmlOutput* out) {
    if (IsEmptyValue(object)) return false;
    TTypeId* type = TTypeId::ForObject(object);
    if (!type) {
        TLogger::Log("TPersist.SerializeObject()",
                     String("An object of the unregistered class ") + typeid(*object).name() + " is not written.",
                     LOG_SAVELOAD | LOG_WARNING);
        return false;
    }

    auto* array = Cast<TArrayBase>(object);
    String name = array ? String() : type->Name();
    if (array) out->StartElement("_array_");
    else out->StartElement(name);
    String ref = GetObjRef(object);
    // Contains is checked before the insert below, so the first occurrence gets an "id" and every
    // later one only a "ref".
    if (Contains(ref, object)) {
        out->Attribute("ref", ref);
        out->EndElement();
        return true;
    }
    out->Attribute("id", ref);
    // The object is recorded before its contents are written, so a field that refers back to it (a
    // cycle) becomes a ref instead of recursing without end.
    objectMap->Insert(ref, object);
    if (auto* text = Cast<TStringObject>(object)) {
        out->Text(String::FromObject(text));
    } else if (array) {
        TTypeId* element = type->ElementType();
        // An array with no element type is labelled "Object"; the reader treats "Null" the same
        // way.
        out->Attribute("type", element ? element->Name() : String("Object"));
        out->Attribute("size", FormatInt(array->Length()));
        ProcessArray(array, array->Length(), out, type);
    } else {
        SerializeByType(type, object, out);
    }
    out->EndElement();
    return true;
}

// Numeric elements become one text of space-separated values, such as "1 2 3", and strings one
// "val" element each. Other elements become a "val" holding either a ref attribute or the nested
// object element; empty values leave an empty "val" so positions are kept. The count is limited to
// the array's length.
void TPersist::ProcessArray(TArrayBase* array, int32_t size, XmlOutput* out, TTypeId* arrayType) {
    if (!array || size <= 0) return;
    if (size > array->Length()) size = array->Length();
    TTypeId* element = arrayType ? arrayType->ElementType() : nullptr;
    if (element && element->IsNumeric()) {
        std::string numbers;
        for (int32_t i = 0; i < size; ++i) {
            if (i > 0) numbers += ' ';
            array->GetAsString(i).AppendUTF8(numbers);
        }
        out->Text(numbers);
        return;
    }
    const bool texts = element && element->GetKind() == TTypeId::Kind::String;
    for (int32_t i = 0; i < size; ++i) {
        out->StartElement("val");
        if (texts) {
            out->Text(array->GetAsString(i));
        } else if (Object* item = array->GetAsObject(i); !IsEmptyValue(item)) {
            String ref = GetObjRef(item);
            // An object seen before gets its "ref" on the val element itself. Otherwise the
            // object's element nests inside val, which is where ReadArrayElement looks for each.
            if (Contains(ref, item)) out->Attribute("ref", ref);
            else SerializeObject(item, out);
        }
        out->EndElement();
    }
}

// Precedence: a registered TXMLSerializer for the exact type name, then string hooks, then every
// writable field.
void TPersist::SerializeByType(TTypeId* typeId, Object* object, XmlOutput* out) {
    if (auto* s = Cast<TXMLSerializer>(serializers->ValueForKey(typeId->Name()))) {
        s->Serialize(typeId, object, out);
        return;
    }
    if (!CustomSerializeByType(typeId, object, out)) SerializeFields(typeId, object, out);
}

// The external serializer's methods are used only when both directions exist and the text is
// non-empty; otherwise the type's own hooks are tried. Either way the text becomes the
// "serialized" attribute and the result is 1. A result of 0 means the fields are written instead.
int32_t TPersist::CustomSerializeByType(TTypeId* typeId, Object* object, XmlOutput* out) {
    if (serializer) {
        // The serializer's type is looked up once and kept for every later object.
        if (!serializerTypeID) serializerTypeID = TTypeId::ForObject(serializer);
        // The supplier's hooks are named after the type they convert.
        TMethod* write = serializerTypeID ? serializerTypeID->FindMethod("Serialize" + typeId->Name() + "ToString") : nullptr;
        TMethod* read = serializerTypeID ? serializerTypeID->FindMethod("DeSerialize" + typeId->Name() + "FromString") : nullptr;
        if (write && read) {
            String text = String::FromObject(write->Invoke(serializer, TArray<Object*>::Of({object})));
            if (!text.IsEmpty()) {
                out->Attribute("serialized", text);
                return 1;
            }
        }
    }
    const Hooks& hooks = HooksOf(typeId);
    // Both hooks must exist, so that anything written can be read back.
    if (!hooks.serialize || !hooks.deserialize) return 0;
    out->Attribute("serialized", String::FromObject(hooks.serialize->Invoke(object, nullptr)));
    return 1;
}

void TPersist::SerializeFields(TTypeId* typeId, Object* object, XmlOutput* out) {
    for (TField* field : HooksOf(typeId).written) WriteField(field, object, out);
}

void TPersist::CreateSerializedFieldNode(TField* field, XmlOutput* out) {
    out->StartElement("field");
    out->Attribute("name", field->Name());
}

// Applies the same metadata filter as SerializeFields, so a single-field write never includes a
// field that whole-object writing leaves out.
void TPersist::SerializeField(TField* field, Object* object, XmlOutput* out) {
    if (Written(field)) WriteField(field, object, out);
}

// Each field becomes a "field" element with its name and type. Integral values are written as long
// text, arrays as "array:"+type name plus a "scales" list when they have several dimensions (for
// example "2,3"), and objects as a ref or a nested element.
void TPersist::WriteField(TField* field, Object* object, XmlOutput* out) {
    TTypeId* type = field->TypeId();
    CreateSerializedFieldNode(field, out);
    // The element's attributes: name, then scales or ref where there is one, last type.
    switch (type->GetKind()) {
        case TTypeId::Kind::Byte:
        case TTypeId::Kind::Short:
        case TTypeId::Kind::Int:
        case TTypeId::Kind::Long:
            out->Attribute("type", NumericTypeName(type->GetKind()));
            // Byte, short and int are widened to long; the reader narrows "byte", "short" and
            // "int" back through SetInt.
            out->Text(FormatLong(field->GetLong(object)));
            break;
        case TTypeId::Kind::Float:
            out->Attribute("type", NumericTypeName(type->GetKind()));
            out->Text(FloatText(field->GetFloat(object)));
            break;
        case TTypeId::Kind::Double:
            out->Attribute("type", NumericTypeName(type->GetKind()));
            out->Text(FormatDouble(field->GetDouble(object)));
            break;
        case TTypeId::Kind::Array: {
            auto* array = Cast<TArrayBase>(field->Get(object));
            if (array && array->Dimensions() > 1) {
                std::string scales;
                for (int32_t scale : array->Scales()) {
                    if (!scales.empty()) scales += ',';
                    scales += FormatInt(scale);
                }
                out->Attribute("scales", scales);
            }
            out->Attribute("type", "array:" + type->Name());
            if (array) ProcessArray(array, array->Length(), out, type);
            break;
        }
        default: {
            Object* value = field->Get(object);
            // Reading such an element back finds no child, so DeSerializeObject returns null and
            // the field is set to null.
            if (IsEmptyValue(value)) {
                out->Attribute("type", type->Name());
                break;
            }
            String ref = GetObjRef(value);
            if (Contains(ref, value)) {
                out->Attribute("ref", ref);
                out->Attribute("type", type->Name());
            } else {
                out->Attribute("type", type->Name());
                SerializeObject(value, out);
            }
            break;
        }
    }
    out->EndElement();
}

// --- TPersist: reading -----------------------------------------------------------------------

namespace {

// Ends a whole-document read: the persistence forgets the document (releasing it when it owns
// it) and every reference, also when the read fails.
class ReadScope {
public:
    ReadScope(TPersist* persist, bool ownsDocument) : _persist(persist), _owns(ownsDocument) {}
    ~ReadScope() {
        // A caller-owned document is detached first, so that Free, which frees doc, leaves it
        // alone.
        if (!_owns) _persist->doc = nullptr;
        _persist->Free();
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    TPersist* _persist;
    bool _owns;
};

}  // namespace

// A document without a root gives fileVersion 0.
void TPersist::StartDocument(TXmlDoc* document) {
    doc = document;
    lastNode = nullptr;
    TXmlNode* root = doc ? doc->Root() : nullptr;
    fileVersion = root ? root->Attribute("ver").ToInt() : 0;
}

// Only documents, streams and texts are accepted; any other source gives null.
Object* TPersist::DeSerialize(Object* source, int32_t flag) {
    CheckInited();
    if (auto* document = Cast<TXmlDoc>(source)) return DeSerializeFromDoc(document);
    if (auto* stream = Cast<TStream>(source)) return DeSerializeFromStream(stream, flag);
    if (Cast<TStringObject>(source)) return DeSerializeObject(String::FromObject(source), nullptr, flag, 0);
    return nullptr;
}

// Reads the object under the root of a document the caller keeps. The scope clears all state when
// the read ends, whether it returns or throws.
Object* TPersist::DeSerializeFromDoc(TXmlDoc* document) {
    CheckInited();
    Free();
    if (!document) return nullptr;
    ReadScope scope(this, false);
    StartDocument(document);
    return DeSerializeObject(String(), doc->Root(), 0, 0);
}

// A document that cannot be parsed is logged and gives null. A parsed one is freed by the scope
// when the read ends.
Object* TPersist::DeSerializeFromFile(const String& path, int32_t) {
    CheckInited();
    Free();
    TXmlDoc* parsed = TXmlDoc::ParseFile(path);
    if (!parsed) {
        TLogger::Log("TPersist.DeSerializeFromFile()", "Cannot read the document " + path + " : " + TXmlDoc::LastError(),
                     LOG_SAVELOAD | LOG_WARNING);
        return nullptr;
    }
    ReadScope scope(this, true);
    StartDocument(parsed);
    return DeSerializeObject(String(), doc->Root(), 0, 0);
}

// Unlike the file variant, a stream that cannot be parsed throws.
Object* TPersist::DeSerializeFromStream(TStream* stream, int32_t) {
    CheckInited();
    Free();
    TXmlDoc* parsed = TXmlDoc::ParseStream(stream);
    if (!parsed) Fail("Cannot read the document from the stream : " + TXmlDoc::LastError());
    ReadScope scope(this, true);
    StartDocument(parsed);
    return DeSerializeObject(String(), doc->Root(), 0, 0);
}

// Has three modes. With no document held, it parses text and reads the root's first child. With a
// document but no node, it reads the element after the last top-level one, so repeated calls walk
// the root's children in order. With a node, it reads the node itself (isObjectNode 1) or its
// first child.
Object* TPersist::DeSerializeObject(const String& text, TXmlNode* node, int32_t, int32_t isObjectNode) {
    CheckInited();
    TXmlNode* element = nullptr;
    bool topLevel = true;
    bool parsedHere = false;
    // Text is parsed only when no document is held. A document parsed here stays in doc after
    // success until Free.
    if (!doc) {
        TXmlDoc* parsed = TXmlDoc::ParseText(text);
        if (!parsed) Fail("Cannot parse the document : " + TXmlDoc::LastError());
        StartDocument(parsed);
        parsedHere = true;
        TXmlNode* root = doc->Root();
        element = root ? root->FirstChild() : nullptr;
    } else if (!node) {
        TXmlNode* root = doc->Root();
        element = lastNode ? lastNode->NextSibling() : (root ? root->FirstChild() : nullptr);
    } else {
        element = isObjectNode ? node : node->FirstChild();
        // Any other node is a nested read, which leaves the top-level position unchanged.
        topLevel = !isObjectNode && node == doc->Root();
    }
    if (topLevel) lastNode = element;
    if (!element) return nullptr;
    if (!parsedHere) return ReadElement(element);
    // Only a read that parsed its own document cleans up on failure; reads within a whole-document
    // read leave that to ReadScope.
    try {
        return ReadElement(element);
    } catch (...) {
        Free();  // nothing of a failed read stays behind
        throw;
    }
}

// A ref must name an id already read earlier in document order. Writers always put the full
// element, carrying the id, before any ref to it.
Object* TPersist::GetReferencedObj(const String& ref) {
    if (!objectMap->Contains(ref)) Fail("Reference not mapped yet : " + ref);
    return objectMap->ValueForKey(ref);
}

// Called as soon as an object exists and before its contents are read, so refs from inside it back
// to itself resolve.
void TPersist::AddObjectRef(Object* object, TXmlNode* node) {
    CheckInited();
    // An element without an id is recorded under the empty text, which no "ref" names.
    objectMap->Insert(node->Attribute("id"), object);
}

// Resolves one element: a "ref" gives the earlier object, "_array_" builds an array, and any other
// name is a class type. Strings take the content, and other classes go to DeserializeByType.
Object* TPersist::ReadElement(TXmlNode* element) {
    DepthGuard depth(_readDepth, _stackFloor);
    std::string scratch;
    std::string_view ref = element->AttributeText("ref", scratch);
    if (!ref.empty()) return GetReferencedObj(String(ref));

    if (element->HasName("_array_")) {
        String elementName = element->Attribute("type");
        // Writers label untyped arrays "Object"; "Null" is read as the same.
        if (elementName == "Null") elementName = "Object";
        TTypeId* elementType = TTypeId::ForName(elementName);
        if (!elementType) Fail("Unknown array element type : " + elementName);
        int32_t size = element->Attribute("size").ToInt();
        // The parts actually present bound the length, whatever the size claims; a size of 0 or
        // below gives an empty array.
        TArray<String>* parts = nullptr;
        GcVector<TXmlNode*> children;
        int32_t length = 0;
        // Example: a size of "3" with content "1 2 3 4" gives 3 elements, and a size of "5" with
        // content "1 2" gives 2.
        if (size > 0 && elementType->IsNumeric()) {
            parts = element->Content().Split(" ");
            length = std::min(size, Len(parts));
        } else if (size > 0) {
            children = ChildElements(element);
            length = std::min(size, int32_t(children.size()));
        }
        TArrayBase* array = elementType->ArrayType()->NewArray(length);
        // Registered before its elements are read, so an element may refer back to the array.
        AddObjectRef(array, element);
        for (int32_t i = 0; i < length; ++i) {
            if (parts) array->SetFromString(i, (*parts)[i]);
            else ReadArrayElement(array, i, children[size_t(i)], elementType);
        }
        return array;
    }

    std::string_view name = element->NameText();
    TTypeId* type = TypeNamed(name);
    // Primitive names such as "int" are not classes and are rejected as element names.
    if (!type || !type->IsClass()) Fail("Unknown type : " + String(name));
    if (type->GetKind() == TTypeId::Kind::String) {
        Object* text = element->Content().AsObject();
        AddObjectRef(text, element);
        return text;
    }
    return DeserializeByType(type, element);
}

// String arrays take the val text. Other elements are either a ref on the val element or the
// object nested inside it, because DeSerializeObject reads the first child. When the array rejects
// the value, the read fails and names the value's type.
void TPersist::ReadArrayElement(TArrayBase* array, int32_t index, TXmlNode* child, TTypeId* elementType) {
    if (elementType->GetKind() == TTypeId::Kind::String) {
        array->SetFromString(index, child->Content());
        return;
    }
    String ref = child->Attribute("ref");
    Object* value = !ref.IsEmpty() ? GetReferencedObj(ref) : DeSerializeObject(String(), child, 0, 0);
    if (!array->SetFromObject(index, value))
        Fail("An array of " + elementType->Name() + " cannot hold " + TypeNameOf(value));
}

// The precedence mirrors SerializeByType: skipped types, then an exact-name TXMLSerializer, then
// string hooks, then fields.
Object* TPersist::DeserializeByType(TTypeId* typeId, TXmlNode* node) {
    CheckInited();
    if (HooksOf(typeId).skipped) {
        // Nothing is read, and a later reference to the element reads the same nothing.
        AddObjectRef(nullptr, node);
        return nullptr;
    }
    if (auto* s = Cast<TXMLSerializer>(serializers->ValueForKey(typeId->Name()))) return s->Deserialize(typeId, node);
    // The instance is created and its id registered before the hooks or fields run, so
    // self-references inside it resolve.
    Object* object = CreateObjectInstance(typeId, node);
    if (!CustomDeserializeByType(typeId, object, node)) DeserializeFields(typeId, object, node);
    return object;
}

Object* TPersist::CreateObjectInstance(TTypeId* typeId, TXmlNode* node) {
    CheckInited();
    Object* object = typeId->NewObject();
    if (!object) Fail("Cannot create an instance of " + typeId->Name());
    AddObjectRef(object, node);
    return object;
}

// Used only when the element has "serialized". A non-null result from the external serializer's
// read method replaces the object and re-registers the id; a null result keeps the new instance.
// Otherwise the type's hook fills the instance in place. Every case returns 1, so fields are not
// read.
int32_t TPersist::CustomDeserializeByType(TTypeId* typeId, Object*& object, TXmlNode* node) {
    CheckInited();
    if (!node->HasAttribute("serialized")) return 0;
    String text = node->Attribute("serialized");
    if (serializer) {
        if (!serializerTypeID) serializerTypeID = TTypeId::ForObject(serializer);
        TMethod* read = serializerTypeID ? serializerTypeID->FindMethod("DeSerialize" + typeId->Name() + "FromString")
                                         : nullptr;
        if (read) {
            if (Object* result = read->Invoke(serializer, TArray<Object*>::Of({text.AsObject(), object}))) {
                object = result;
                AddObjectRef(object, node);
            }
            return 1;
        }
    }
    if (TMethod* read = HooksOf(typeId).deserialize) read->Invoke(object, TArray<Object*>::Of({text.AsObject()}));
    AddObjectRef(object, node);
    return 1;
}

// Set returns false when the value does not fit the field's type, and that becomes a persist
// exception naming both types.
void TPersist::SetFieldValue(TField* field, Object* object, Object* value) {
    if (!field->Set(object, value))
        Fail("Field \"" + field->Name() + "\" of type " + field->TypeId()->Name() + " cannot hold " + TypeNameOf(value));
}

// Numeric arrays come from space-separated text, and empty text gives a zero-length array. Other
// arrays have one child per element, and no children gives null, so the field is left unchanged.
// The content decides the length.
TArrayBase* TPersist::ReadArrayField(TField* field, TXmlNode* node) {
    TTypeId* arrayType = field->TypeId();
    TTypeId* elementType = arrayType->ElementType();
    TArrayBase* array = nullptr;
    if (elementType->IsNumeric()) {
        String text = node->Content().Trim();
        TArray<String>* parts = text.IsEmpty() ? nullptr : text.Split(" ");
        array = arrayType->NewArray(Len(parts));
        for (int32_t i = 0; i < Len(parts); ++i) array->SetFromString(i, (*parts)[i]);
    } else {
        GcVector<TXmlNode*> children = ChildElements(node);
        if (children.empty()) return nullptr;
        array = arrayType->NewArray(int32_t(children.size()));
        for (int32_t i = 0; i < array->Length(); ++i) ReadArrayElement(array, i, children[size_t(i)], elementType);
    }
    String scalesText = node->Attribute("scales");
    // Only a list containing a comma is applied. Example: "2,3" on 6 elements multiplies to 6 and
    // is accepted, while "2,4" reaches 8, stops and fails.
    if (scalesText.Contains(",")) {
        TArray<String>* parts = scalesText.Split(",");
        GcVector<int32_t> scales;
        int64_t total = 1;
        for (const String& part : *parts) {
            // A negative dimension could still multiply up to the length, and would index outside the array.
            int32_t scale = part.ToInt();
            if (scale < 0) Fail("Bad array scales : " + scalesText);
            scales.push_back(scale);
            total *= scale;
            // Stopping once the product passes the length keeps it below 2^62, so many large
            // factors cannot overflow int64_t.
            if (total > array->Length()) break;
        }
        if (total != array->Length()) Fail("Bad array scales : " + scalesText);
        array->SetScales(scales);
    }
    return array;
}

// Walks the "field" children in document order and skips other children. A field missing from the
// type only warns. The written "type" attribute, not the field's current type, decides how the
// text is parsed.
void TPersist::DeserializeFields(TTypeId* typeId, Object* object, TXmlNode* node) {
    CheckInited();
    // Most fields are numbers: their name, type and text are read as UTF-8, without Strings.
    std::string nameScratch, typeScratch, textScratch;
    for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (!child->HasName("field")) continue;
        std::string_view name = child->AttributeText("name", nameScratch);
        std::string_view type = child->AttributeText("type", typeScratch);
        const FieldRead& read = FieldNamed(typeId, name);
        TField* field = read.field;
        if (!field) {
            if (strictMode == 0 && TTypeId::ForName(String(type))) {
                PrintLine("[WARNING] TPersistence: field \"" + String(name) + "\" is no longer available. Created WorkAround-Storage.");
                // The nested object is read and discarded, which still records its id, so a later
                // ref to it elsewhere resolves.
                if (child->AttributeText("ref", textScratch).empty()) DeSerializeObject(String(), child, 0, 0);
            } else {
                PrintLine("[WARNING] TPersistence: field \"" + String(name) + "\" is no longer available.");
            }
            continue;
        }
        if (read.skipped) continue;
        TTypeId* fieldType = field->TypeId();
        if (!fieldType) continue;

        if (type == "byte" || type == "short" || type == "int") {
            field->SetInt(object, ParseInt(child->ContentText(textScratch)));
        } else if (type == "long") {
            field->SetLong(object, ParseLong(child->ContentText(textScratch)));
        } else if (type == "float") {
            field->SetFloat(object, ParseFloat(child->ContentText(textScratch)));
        } else if (type == "double") {
            field->SetDouble(object, ParseDouble(child->ContentText(textScratch)));
        } else if (type.starts_with("array:")) {
            if (fieldType->GetKind() == TTypeId::Kind::Array) {
                if (TArrayBase* array = ReadArrayField(field, child)) SetFieldValue(field, object, array);
            }
        } else if (type == "string" && fileVersion < 8) {
            field->SetString(object, child->Content());
        } else {
            std::string_view ref = child->AttributeText("ref", textScratch);
            SetFieldValue(field, object,
                          !ref.empty() ? GetReferencedObj(String(ref)) : DeSerializeObject(String(), child, 0, 0));
        }
    }
}

void TPersist::Describe(TTypeBuilder<TPersist>& t) {
    t.Internal("doc", &TPersist::doc)
        .Field("objectMap", &TPersist::objectMap)
        .Internal("lastNode", &TPersist::lastNode)
        .Field("strictMode", &TPersist::strictMode)
        .Field("serializer", &TPersist::serializer)
        .Internal("serializerTypeID", &TPersist::serializerTypeID)
        .Field("fileVersion", &TPersist::fileVersion)
        .Field("serializers", &TPersist::serializers)
        .Field("_inited", &TPersist::_inited)
        .Internal("_lastRef", &TPersist::_lastRef)
        .Internal("_refs", &TPersist::_refs)
        .Internal("_hooks", &TPersist::_hooks)
        .Internal("_fields", &TPersist::_fields)
        .Internal("_types", &TPersist::_types)
        .Internal("_readDepth", &TPersist::_readDepth)
        .Internal("_stackFloor", &TPersist::_stackFloor);
}

// --- TXMLPersistenceBuilder --------------------------------------------------------------------

TStringMap* TXMLPersistenceBuilder::defaultSerializers = nullptr;

// Starts from a clone of each default serializer, so registering on one builder leaves the shared
// defaults untouched.
TXMLPersistenceBuilder::TXMLPersistenceBuilder() {
    if (!defaultSerializers) return;
    for (auto& [name, s] : *defaultSerializers) Register(static_cast<TXMLSerializer*>(s)->Clone());
}

TXMLPersistenceBuilder* TXMLPersistenceBuilder::Register(TXMLSerializer* s) {
    if (s) serializers->Insert(s->TypeName(), s);
    return this;
}

// The shared map is created on first use and keeps the given instance, which builders only ever
// clone.
void TXMLPersistenceBuilder::RegisterDefault(TXMLSerializer* s) {
    if (!s) return;
    if (!defaultSerializers) defaultSerializers = new TStringMap();
    defaultSerializers->Insert(s->TypeName(), s);
}

// Each TPersist gets its own clones, and AddSerializer binds each clone to that instance.
TPersist* TXMLPersistenceBuilder::Build() {
    auto* persist = new TPersist();
    persist->_inited = 1;
    for (auto& [name, s] : *serializers) persist->AddSerializer(static_cast<TXMLSerializer*>(s)->Clone());
    return persist;
}

void TXMLPersistenceBuilder::Describe(TTypeBuilder<TXMLPersistenceBuilder>& t) {
    t.Field("serializers", &TXMLPersistenceBuilder::serializers);
}

// Registers the persistence types with their bases and the four default map and list serializers
// once, however often it is called. A builder created before this call gets no defaults.
void PersistenceStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TPersistException, Object>("TPersistException");
        RegisterType<TPersistCollisionException, TPersistException>("TPersistCollisionException");
        RegisterType<TPersist, Object>("TPersist");
        RegisterType<TXMLSerializer, Object>("TXMLSerializer");
        RegisterType<TIntMapXMLSerializer, TXMLSerializer>("TIntMapXMLSerializer");
        RegisterType<TStringMapXMLSerializer, TXMLSerializer>("TStringMapXMLSerializer");
        RegisterType<TMapXMLSerializer, TXMLSerializer>("TMapXMLSerializer");
        RegisterType<TListXMLSerializer, TXMLSerializer>("TListXMLSerializer");
        RegisterType<TXMLPersistenceBuilder, Object>("TXMLPersistenceBuilder");
        TXMLPersistenceBuilder::RegisterDefault(new TIntMapXMLSerializer());
        TXMLPersistenceBuilder::RegisterDefault(new TStringMapXMLSerializer());
        TXMLPersistenceBuilder::RegisterDefault(new TMapXMLSerializer());
        TXMLPersistenceBuilder::RegisterDefault(new TListXMLSerializer());
    });
}
