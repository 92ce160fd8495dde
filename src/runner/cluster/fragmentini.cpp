/*
 * Turns the facts of one played game into a small ini file and back. Both directions share the
 * section name, the two ending words and the time format, so a change to one of these affects
 * writing and reading alike. Writing replaces the file in one step. Reading checks the numbers,
 * the times and the ending before it fills a struct, so the caller gets a complete value or none.
 */
#include "runner/cluster/fragmentini.h"

#include "model/inidocument.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <limits>

namespace {

const QString kSection = QStringLiteral("fragment");
const QString kSummary = QStringLiteral("summary");
const QString kGaveUp = QStringLiteral("given up");

QString timeText(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

// The text is parsed as int and narrowed only after the range check, so 40000 is refused rather
// than wrapped to -25536. Accepted values run from 1 to 32767; zero, which the struct holds for a
// number never set, is refused too.
std::optional<qint16> positive(const IniDocument &document, const char *key)
{
    bool ok = false;
    const int value = document.read(kSection, QLatin1String(key), QString()).toInt(&ok);
    if (!ok || value < 1 || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

std::optional<QDateTime> moment(const IniDocument &document, const char *key)
{
    const QDateTime when =
        QDateTime::fromString(document.read(kSection, QLatin1String(key), QString()), Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

} // namespace

bool FragmentIni::write(const QString &folder, QString *error) const
{
    IniDocument document;
    document.save(kSection, QStringLiteral("round"), QString::number(round));
    document.save(kSection, QStringLiteral("game"), QString::number(game));
    document.save(kSection, QStringLiteral("tries"), QString::number(tries));
    document.save(kSection, QStringLiteral("ending"), ending == Ending::Summary ? kSummary : kGaveUp);
    document.save(kSection, QStringLiteral("host"), host);
    document.save(kSection, QStringLiteral("started"), timeText(started));
    document.save(kSection, QStringLiteral("ended"), timeText(ended));
    QSaveFile file(QDir(folder).filePath(QLatin1String(kFileName)));
    // QSaveFile collects the text in a temporary file, and commit() puts that in place of the old
    // one. When a step fails, an earlier file of this name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(document.text()) < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

std::optional<FragmentIni> FragmentIni::read(const QString &folder, QString *error)
{
    QFile file(QDir(folder).filePath(QLatin1String(kFileName)));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString());
        return std::nullopt;
    }
    QString why;
    const std::optional<IniDocument> document = IniDocument::parse(file.readAll(), &why);
    const QString ending =
        document ? document->read(kSection, QStringLiteral("ending"), QString()) : QString();
    // The fields are looked up only when the text parsed, so a failed parse leaves them empty and
    // ends in the one refusal below.
    const std::optional<qint16> round = document ? positive(*document, "round") : std::nullopt;
    const std::optional<qint16> game = document ? positive(*document, "game") : std::nullopt;
    const std::optional<qint16> tries = document ? positive(*document, "tries") : std::nullopt;
    const std::optional<QDateTime> started = document ? moment(*document, "started") : std::nullopt;
    const std::optional<QDateTime> ended = document ? moment(*document, "ended") : std::nullopt;
    if (!round || !game || !tries || !started || !ended || (ending != kSummary && ending != kGaveUp)) {
        *error = QStringLiteral("%1 is not as Rokal writes it").arg(file.fileName());
        return std::nullopt;
    }
    FragmentIni ini;
    ini.round = *round;
    ini.game = *game;
    ini.tries = *tries;
    ini.ending = ending == kSummary ? Ending::Summary : Ending::GaveUp;
    // The host is taken unchecked: an empty one does not refuse the file.
    ini.host = document->read(kSection, QStringLiteral("host"), QString());
    ini.started = *started;
    ini.ended = *ended;
    return ini;
}
