// Object persistence: TPersist writes a graph of objects to an XML document ("<bmo ver="8">") and
// reads it back, driven by the run-time type registry. Every object becomes an element named after
// its type, every field a child element; an object met again becomes a reference to its first
// element, so shared objects and cycles survive. Types may supply text hooks (Serialize<T>ToString,
// DeSerialize<T>FromString) and container types have serializers of their own (xmlserializers.h).
// A damaged file never ends the program: a file that cannot be read or parsed gives null, every
// other reading failure throws a TPersistException.
// Depends on the type registry, XML documents, streams and the logger.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/xml.h"

class TPersist;
class TStream;

// What the persistence throws (as Object*); ToString gives the message.
class TPersistException : public Object {
public:
    TPersistException() = default;
    explicit TPersistException(const String& message) : message(message) {}
    String ToString() override { return message; }
    static void Describe(TTypeBuilder<TPersistException>& t);

    String message;
};

// Two different objects under one reference.
class TPersistCollisionException : public TPersistException {
public:
    TPersistCollisionException() = default;
    TPersistCollisionException(const String& ref, Object* obj1, Object* obj2);
    static void Describe(TTypeBuilder<TPersistCollisionException>& t);

    String ref;
    Object* obj1 = nullptr;
    Object* obj2 = nullptr;
};

// Writes and reads one type in a form of its own; registered per exact type name.
class TXMLSerializer : public Object {
public:
    // The registry name of the type handled.
    virtual String TypeName() = 0;
    // Writes the object's content into its element, the element out holds open.
    virtual void Serialize(TTypeId* typeId, Object* object, XmlOutput* out) = 0;
    // Builds the object from its element (registering it under the element's id first).
    virtual Object* Deserialize(TTypeId* typeId, TXmlNode* node) = 0;
    // A fresh serializer of the same class.
    virtual TXMLSerializer* Clone() = 0;

    // Forwarders to the owning persistence.
    bool SerializeObject(Object* object, XmlOutput* out);
    void SerializeFields(TTypeId* typeId, Object* object, XmlOutput* out);
    int32_t GetFileVersion();
    // The object of the element below a wrapper (isObjectNode 0) or of the element itself; null for no node.
    Object* DeserializeObject(TXmlNode* node, int32_t isObjectNode);
    int32_t Contains(const String& ref, Object* object);
    void AddObjectRef(const String& ref, Object* object);
    // Adds the reference unless it is known; returns whether it was known.
    int32_t AddObjectRefAsRequired(const String& ref, Object* object);
    // Registers the object under the element's id.
    void AddObjectRefNode(TXmlNode* node, Object* object);
    String GetObjRef(Object* object);
    // The object read under the reference; throws when none is.
    Object* GetReferencedObj(const String& ref);
    void SerializeField(TField* field, Object* object, XmlOutput* out);
    Object* CreateObjectInstance(TTypeId* typeId, TXmlNode* node);
    void DeserializeFields(TTypeId* typeId, Object* object, TXmlNode* node);

    static void Describe(TTypeBuilder<TXMLSerializer>& t);

    TPersist* persist = nullptr;
};

class TPersist : public Object {
public:
    static constexpr int32_t BMO_VERSION = 8;
    // 0 writes documents without line breaks, 1 indented (two blanks a level, one start tag a line).
    static int32_t format;
    // Read by the savegame writer only.
    static int32_t compressed;
    static int32_t maxDepth;

    TPersist();

    // SerializeToString.
    virtual String Serialize(Object* object);
    // Releases the document (unless handed out), forgets the reading position and every reference.
    virtual void Free();
    // The document of the object as text (the document stays until Free).
    virtual String SerializeToString(Object* object);
    // Writes the document straight into a temporary file as it is made (no document is built) and
    // renames it over path, so a failed write keeps the previous file; false when the file could
    // not be written.
    virtual bool SerializeToFile(Object* object, const String& path);
    // The document of the object; the caller owns (and frees) it.
    virtual TXmlDoc* SerializeToDoc(Object* object);
    // Writes the document text into the stream as it is made (no document is built); false when
    // that fails.
    virtual bool SerializeToStream(Object* object, TStream* stream);
    // Writes the first size elements into the open element: numbers as one blank-separated text,
    // others as "val" children.
    virtual void ProcessArray(TArrayBase* array, int32_t size, XmlOutput* out, TTypeId* arrayType);
    // One "field" element per persisted field, base class fields first.
    virtual void SerializeFields(TTypeId* typeId, Object* object, XmlOutput* out);
    // Starts a "field" element carrying the field's name.
    virtual void CreateSerializedFieldNode(TField* field, XmlOutput* out);
    // Writes one field (nothing for fields marked "nopersist" or "nosave").
    virtual void SerializeField(TField* field, Object* object, XmlOutput* out);
    // The content of an object element: its serializer, its text hooks or its fields.
    virtual void SerializeByType(TTypeId* typeId, Object* object, XmlOutput* out);
    // Writes the text of a hook as "serialized"; 1 when a hook was used.
    virtual int32_t CustomSerializeByType(TTypeId* typeId, Object* object, XmlOutput* out);
    // Writes the object's element into the element out holds open; false (nothing written) for
    // null, the empty text, empty arrays, types marked "nosave" and unregistered types.
    virtual bool SerializeObject(Object* object, XmlOutput* out);
    // 0 when ref is unknown, 1 when it stands for this object; throws a collision for another object.
    virtual int32_t Contains(const String& ref, Object* object);

    // Reads a document, a stream or a text; null for anything else.
    virtual Object* DeSerialize(Object* source, int32_t flag = 0);
    // Reads the document's top object; the document stays the caller's.
    virtual Object* DeSerializeFromDoc(TXmlDoc* doc);
    // Reads the file's top object; null (with a log line) when the file cannot be read or parsed.
    virtual Object* DeSerializeFromFile(const String& path, int32_t flag = 0);
    // Reads the stream's document (UTF-8) from its position to its end.
    virtual Object* DeSerializeFromStream(TStream* stream, int32_t flag = 0);
    // Reads an object element of a class type: its serializer, its text hook or its fields.
    virtual Object* DeserializeByType(TTypeId* typeId, TXmlNode* node);
    // Registers the object under the element's id.
    virtual void AddObjectRef(Object* object, TXmlNode* node);
    // A new instance of the type, registered under the element's id.
    virtual Object* CreateObjectInstance(TTypeId* typeId, TXmlNode* node);
    // Fills the fields named by the element's "field" children.
    virtual void DeserializeFields(TTypeId* typeId, Object* object, TXmlNode* node);
    // Applies the element's "serialized" text through a hook; 1 when the element has one (object
    // may then be replaced).
    virtual int32_t CustomDeserializeByType(TTypeId* typeId, Object*& object, TXmlNode* node);
    // Reads one object. Without a document the text is parsed first and the root's first element is
    // read; with a null node the top-level element after the last one read; else the node's first
    // child element (isObjectNode 0) or the node itself. Null when there is no element.
    virtual Object* DeSerializeObject(const String& text, TXmlNode* node, int32_t flag = 0, int32_t isObjectNode = 0);

    // The reference of the object in the current write: 1, 2, 3, ... in base 36, by identity.
    virtual String GetObjRef(Object* object);
    // The object read under the reference; throws "Reference not mapped yet : " + ref when none is.
    virtual Object* GetReferencedObj(const String& ref);
    // Upper-case base-36 digits, "0" for zero.
    virtual String Base36(uint64_t value);
    // Uses the serializer for its type name from now on.
    virtual void AddSerializer(TXMLSerializer* serializer);

    // The document as text (indented when format is 1); "" without a document.
    String ToString() override;

    static void Describe(TTypeBuilder<TPersist>& t);

    TXmlDoc* doc = nullptr;
    TStringMap* objectMap = new TStringMap();  // reference -> object
    TXmlNode* lastNode = nullptr;               // last top-level element read
    int32_t strictMode = 1;
    Object* serializer = nullptr;               // optional supplier of text hooks
    TTypeId* serializerTypeID = nullptr;
    int32_t fileVersion = 0;
    TStringMap* serializers = new TStringMap();  // type name -> TXMLSerializer
    int32_t _inited = 0;

private:
    struct Hooks {
        TMethod* serialize = nullptr;
        TMethod* deserialize = nullptr;
        bool skipped = false;  // marked "nosave" without "doload": not read
        GcVector<TField*> written;  // the fields written, base class fields first
    };
    // A field as the reader meets it: null when the type has no such field; skipped for fields
    // marked "nosave" without "doload".
    struct FieldRead {
        TField* field = nullptr;
        bool skipped = false;
    };
    using FieldName = std::basic_string<char, std::char_traits<char>, GcAllocator<char>>;
    using FieldKey = std::pair<TTypeId*, FieldName>;
    // Orders keys by type, then name; also compares with a (type, UTF-8 name) pair, so that a
    // lookup makes no key.
    struct FieldKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.first != b.first) return std::less<TTypeId*>()(a.first, b.first);
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    void CheckInited();
    // What the type's registration says for writing and reading it, found once per type.
    const Hooks& HooksOf(TTypeId* type);
    // The type's field of that name (UTF-8) as the type registry finds it, remembered per type and name.
    const FieldRead& FieldNamed(TTypeId* type, std::string_view name);
    Object* ReadElement(TXmlNode* element);
    // The registered type of that name (UTF-8), remembered per name once found; null for none.
    TTypeId* TypeNamed(std::string_view name);
    void ReadArrayElement(TArrayBase* array, int32_t index, TXmlNode* child, TTypeId* elementType);
    // The array of an "array:" field; null for an array of texts or objects without elements.
    TArrayBase* ReadArrayField(TField* field, TXmlNode* node);
    void SetFieldValue(TField* field, Object* object, Object* value);
    // SerializeField for a field known to be written.
    void WriteField(TField* field, Object* object, XmlOutput* out);
    void StartDocument(TXmlDoc* document);
    // The whole document of the object: the root "bmo" holding its element.
    void WriteDocument(Object* object, XmlOutput* out);

    uint64_t _lastRef = 0;                       // counter behind references of the current write
    GcMap<Object*, uint64_t> _refs;              // object -> its number in the current write
    GcMap<TTypeId*, Hooks> _hooks;               // text hooks found per type
    GcMap<FieldKey, FieldRead, FieldKeyLess> _fields;  // fields found per type and name read
    GcMap<FieldName, TTypeId*, std::less<>> _types;     // types found per element name read
    int32_t _readDepth = 0;                      // nesting of objects being read
    const char* _stackFloor = nullptr;           // the stack a read may not grow beyond
};

// Makes TPersist instances equipped with the container serializers.
class TXMLPersistenceBuilder : public Object {
public:
    // The serializers every builder starts with (type name -> serializer).
    static TStringMap* defaultSerializers;

    // A builder with a clone of every default serializer.
    TXMLPersistenceBuilder();
    // Adds the serializer under its type name; returns the builder.
    TXMLPersistenceBuilder* Register(TXMLSerializer* serializer);
    // Adds the serializer to the defaults of later builders.
    static void RegisterDefault(TXMLSerializer* serializer);
    // A new persistence with its own clone of every registered serializer.
    TPersist* Build();

    static void Describe(TTypeBuilder<TXMLPersistenceBuilder>& t);

    TStringMap* serializers = new TStringMap();
};

// Registers the persistence classes and the default container serializers; runs once, after the
// run-time layer's start-up.
void PersistenceStartup();
