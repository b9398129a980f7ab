/*
 * Gives every registration, writer, reader and conversion entry point a body that does no
 * streaming. Registration keeps nothing, so FindComponentClass returns an empty factory for any
 * name, and each TWriter method ignores its arguments. Almost every TReader read throws EReadError
 * through Error; ReadPrefix and the DefineProperty pair return without throwing. Of the
 * conversions, those that produce bytes or text from a component return empty results, and the
 * others throw EReadError.
 */
#include "ComponentStream.h"

// Bodies follow; this unit builds so that callers can code against the API.

void RegisterComponentClass(const QString &, TComponentFactory) {}
// An empty factory is returned for any name, because RegisterComponentClass above stores nothing.
TComponentFactory FindComponentClass(const QString &) { return {}; }

TWriter::TWriter() = default;
TWriter::~TWriter() = default;
void TWriter::WriteRootComponent(const TComponent *) {}
void TWriter::WriteSignature() {}
void TWriter::WriteComponent(const TComponent *) {}
void TWriter::WritePrefix(quint8, int) {}
void TWriter::WriteStr(const QString &) {}
void TWriter::WriteValue(TValueType) {}
void TWriter::WriteInteger(qint64) {}
void TWriter::WriteBoolean(bool) {}
void TWriter::WriteFloat(double) {}
void TWriter::WriteDouble(double) {}
void TWriter::WriteSingle(float) {}
void TWriter::WriteCurrency(qint64) {}
void TWriter::WriteDate(double) {}
void TWriter::WriteString(const QString &) {}
void TWriter::WriteUTF8String(const QString &) {}
void TWriter::WriteWideString(const QString &) {}
void TWriter::WriteIdent(const QString &) {}
void TWriter::WriteSet(const QStringList &) {}
void TWriter::WriteBinary(const QByteArray &) {}
void TWriter::WriteListBegin() {}
void TWriter::WriteListEnd() {}
void TWriter::WriteCollection(const TCollection *) {}
void TWriter::DefineProperty(const QString &, const TReaderProc &, const TWriterProc &, bool) {}
void TWriter::DefineBinaryProperty(const QString &, const TBinaryReadProc &, const TBinaryWriteProc &, bool) {}

// The constructor keeps the data and options in FData and FOptions; none of the read bodies below
// consult them.
TReader::TReader(const QByteArray &Data, const TReadOptions &Options) : FData(Data), FOptions(Options) {}
TReader::~TReader() = default;
void TReader::ReadComponent(TComponent *) { Error("not built yet"); }
// Error always throws, so control never reaches the end of these value-returning bodies and no
// value is ever produced.
TComponent *TReader::ReadRootComponent(TComponent *) { Error("not built yet"); }
void TReader::ReadSignature() { Error("not built yet"); }
// Unlike the other reads, ReadPrefix succeeds, reporting no flags and a child position of -1.
void TReader::ReadPrefix(quint8 &Flags, int &ChildPos) { Flags = 0; ChildPos = -1; }
QString TReader::ReadStr() { Error("not built yet"); }
TValueType TReader::ReadValue() { Error("not built yet"); }
TValueType TReader::NextValue() const { Error("not built yet"); }
void TReader::SkipValue() { Error("not built yet"); }
int TReader::ReadInteger() { Error("not built yet"); }
qint64 TReader::ReadInt64() { Error("not built yet"); }
bool TReader::ReadBoolean() { Error("not built yet"); }
double TReader::ReadFloat() { Error("not built yet"); }
float TReader::ReadSingle() { Error("not built yet"); }
qint64 TReader::ReadCurrency() { Error("not built yet"); }
double TReader::ReadDate() { Error("not built yet"); }
QString TReader::ReadString() { Error("not built yet"); }
QString TReader::ReadIdent() { Error("not built yet"); }
QStringList TReader::ReadSet() { Error("not built yet"); }
QByteArray TReader::ReadBinary() { Error("not built yet"); }
void TReader::ReadListBegin() { Error("not built yet"); }
void TReader::ReadListEnd() { Error("not built yet"); }
void TReader::ReadCollection(TCollection *) { Error("not built yet"); }
void TReader::DefineProperty(const QString &, const TReaderProc &, const TWriterProc &, bool) {}
void TReader::DefineBinaryProperty(const QString &, const TBinaryReadProc &, const TBinaryWriteProc &, bool) {}
// Every failing read funnels through here, so callers see an EReadError carrying the message.
void TReader::Error(const QString &Message) const { throw EReadError(Message); }

// Writing a component out yields an empty array or string, while any conversion that reads binary
// or text throws, so a round trip through these functions fails on its reading side.
QByteArray ComponentToBinary(const TComponent *) { return {}; }
void BinaryToComponent(const QByteArray &, TComponent *, const TReadOptions &) { throw EReadError("not built yet"); }
QString ObjectBinaryToText(const QByteArray &, const TStreamLimits &) { throw EReadError("not built yet"); }
QByteArray ObjectTextToBinary(const QString &, const TStreamLimits &) { throw EReadError("not built yet"); }
QString ComponentToText(const TComponent *) { return {}; }
TComponent *TextToComponent(const QString &, TComponent *, const TReadOptions &) { throw EReadError("not built yet"); }
