// The reading of a tournament folder's tournament.ini on any bytes: a text it takes, written
// out again, reads back to the same text; the set-up read from it keeps every value in bounds.
//
// Input: the file's bytes.
#include "model/inidocument.h"
#include "model/setup.h"
#include "model/setupsection.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

bool withinBounds(const GeneralSetup &general, const Setup &setup)
{
    if (general.iRounds < 0 || general.iRounds > Bot::kRounds)
        return false;
    for (const qint32 games : setup.lNumGames)
        if (games < 1)
            return false;
    for (const auto &bot : setup.objBots)
        for (qint16 round = 0; round < Bot::kRounds; ++round)
            if (*bot->Min(round) < 0 || *bot->Min(round) > *bot->Max(round) || *bot->Max(round) > 7)
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<IniDocument> document = IniDocument::parse(bytes, &error);
    if (!document) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray written = document->text();
    const std::optional<IniDocument> again = IniDocument::parse(written, &error);
    if (!again || again->text() != written)
        std::abort();
    Setup setup;
    readStoredSettings(*document, setup);
    GeneralSetup general;
    readSetupSection(*document, general, setup);
    if (!withinBounds(general, setup))
        std::abort();
    return 0;
}
