/*
 * Answers the kit's questions about settings, resources, texts, logging and time by forwarding
 * them to the program's own services. Settings go through the optional reader functions in
 * FReaders, which are called anew on each request, so a changed setting shows at the next call.
 * Each getter tests its reader first, because calling an empty std::function throws.
 */
#include "UFendixKitProgramHost.h"

#include "UConvertUtils.h"
#include "ULocales.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UResourceUtils.h"
#include "USystemTimes.h"

QString TFendixKitProgramHost::StyleName() const
{
    // A missing reader and a reader that returns an empty name both end up as "default".
    const QString name = FReaders.StyleName ? FReaders.StyleName() : QString();
    return name.isEmpty() ? QStringLiteral("default") : name;
}

QStringList TFendixKitProgramHost::ResourceNames() const
{
    return ResourceUtil().ResourceNames();
}

QString TFendixKitProgramHost::LoadResourceText(const QString &AName) const
{
    return ResourceUtil().LoadStringResource(AName, true);
}

QString TFendixKitProgramHost::LocaleText(const QString &AKey) const
{
    // The leading :: selects the global function; without it the member would call itself without
    // end.
    return ::LocaleText(AKey);
}

void TFendixKitProgramHost::Log(TKitLogLevel ALevel, const QString &ACode, const QString &AMessage,
                                const nlohmann::ordered_json &AData)
{
    // This start value also covers a level outside the listed cases.
    TLogLevel level = TLogLevel::llInfo;
    switch (ALevel) {
    case TKitLogLevel::Trace:
        level = TLogLevel::llTrace;
        break;
    case TKitLogLevel::Debug:
        level = TLogLevel::llDebug;
        break;
    case TKitLogLevel::Info:
        level = TLogLevel::llInfo;
        break;
    case TKitLogLevel::Warn:
        level = TLogLevel::llWarn;
        break;
    case TKitLogLevel::Error:
        level = TLogLevel::llError;
        break;
    case TKitLogLevel::Fatal:
        level = TLogLevel::llFatal;
        break;
    }
    // The program's common metadata first, then the kit's own blocks in their order.
    std::vector<TLogMetaData> blocks;
    // Each top-level key becomes one block, so {"a":1,"b":2} gives blocks a and b in that order.
    // Data that is not an object, such as null or an array, adds none.
    if (AData.is_object())
        for (auto it = AData.begin(); it != AData.end(); ++it)
            blocks.push_back(
                TCommonMetaData::MakeLogMetaData(QString::fromStdString(it.key()), it.value()));
    LoggerHandler().Log(level, ACode, AMessage, CommonMetaData().MakeMetaData(blocks));
}

double TFendixKitProgramHost::ScreenScale() const
{
    const double scale = FReaders.ScreenScale ? FReaders.ScreenScale() : 1.0;
    // Zero, negative and NaN scales all fail this test and give 1.0, so callers can divide by the
    // result.
    return scale > 0 ? scale : 1.0;
}

int TFendixKitProgramHost::MonitorIndex() const
{
    return FReaders.MonitorIndex ? FReaders.MonitorIndex() : -1;
}

bool TFendixKitProgramHost::LowPerformanceMode() const
{
    return FReaders.LowPerformanceMode && FReaders.LowPerformanceMode();
}

bool TFendixKitProgramHost::UseVirtualKeyboard() const
{
    return FReaders.UseVirtualKeyboard && FReaders.UseVirtualKeyboard();
}

bool TFendixKitProgramHost::SendPatternData() const
{
    return FReaders.SendPatternData && FReaders.SendPatternData();
}

QDateTime TFendixKitProgramHost::Now() const
{
    return DateTimeToQDateTime(SystemNow());
}

TFendixKitProgramHost &ProgramKitHost()
{
    // Built on the first call and shared by all callers, so readers set through this reference
    // apply everywhere.
    static TFendixKitProgramHost host;
    return host;
}
