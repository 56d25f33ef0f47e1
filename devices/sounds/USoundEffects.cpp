/*
 * Turns a sound type or id into a WAV resource played at the configured volume. The handler reads
 * the sound-name table once, in its constructor; each Play then goes from id to resource name, to
 * resource path, to the output. A step that finds nothing ends the call without a sound, and
 * exceptions derived from std::exception are logged here instead of reaching the caller. The
 * output keeps its loaded effects by path, so a repeated sound reuses its object.
 * SoundEffectHandler() ties the shared player's life to the application object.
 */
#include "USoundEffects.h"

#include "UAppSettings.h"
#include "UJsonLimits.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UResourceUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <map>

// ---------------------------------------------------------------------------------------------
// TQtSoundOutput

struct TQtSoundOutput::TEffects
{
    // Owns the effects. Entries are not removed while the output lives, which is what keeps
    // Playing valid.
    std::map<QString, std::unique_ptr<QSoundEffect>> ByPath;
    // Points into ByPath without owning. It stays set after the sound has ended, so it means the
    // last one started.
    QSoundEffect *Playing = nullptr;
};

TQtSoundOutput::TQtSoundOutput() : FEffects(std::make_unique<TEffects>()) {}

// Defined here because unique_ptr needs the complete TEffects to delete it, and the header only
// declares that type.
TQtSoundOutput::~TQtSoundOutput() = default;

// Looks at the effects Play has created so far: false before the first Play, and false for one
// whose loading failed, as its status is then Error.
bool TQtSoundOutput::IsLoading() const
{
    return std::any_of(FEffects->ByPath.begin(), FEffects->ByPath.end(), [](const auto &AEffect) {
        return AEffect.second->status() == QSoundEffect::Loading;
    });
}

void TQtSoundOutput::Play(const QString &AResourcePath, double AVolume)
{
    // operator[] adds an empty entry for a path not seen before; the reference lets the block
    // below fill it in place.
    std::unique_ptr<QSoundEffect> &effect = FEffects->ByPath[AResourcePath];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        // QSoundEffect takes a URL, so ":/sounds/a.wav" becomes "qrc:/sounds/a.wav".
        effect->setSource(QUrl(QStringLiteral("qrc") + AResourcePath));
    }
    // A new sound replaces one still playing.
    if (FEffects->Playing && FEffects->Playing != effect.get())
        FEffects->Playing->stop();
    effect->setVolume(static_cast<float>(std::clamp(AVolume, 0.0, 1.0)));
    effect->play();
    FEffects->Playing = effect.get();
}

// ---------------------------------------------------------------------------------------------
// TSoundEffectItem

TSoundEffectItem::TSoundEffectItem(QString AName, nlohmann::ordered_json AJson)
    : FName(std::move(AName)), FJson(std::move(AJson))
{
}

// APath is matched as one whole key of the set; it is not split into parts.
QString TSoundEffectItem::GetResName(const QString &APath) const
{
    if (!FJson.is_object())
        return {};
    const auto found = FJson.find(APath.toStdString());
    if (found == FJson.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

// ---------------------------------------------------------------------------------------------
// TSoundEffectHandler

namespace {

// An id's position is the numeric value of its TSoundEffectType, so 3 gives "popup". An entry
// inserted or removed in the middle shifts the ids of all types after it.
constexpr const char *kSoundIds[] = {"",
                                     "toast-info",
                                     "toast-warning",
                                     "popup",
                                     "alarm",
                                     "sound-test",
                                     "status-info",
                                     "status-warning",
                                     "status-order-created",
                                     "status-order-canceled",
                                     "status-delivery-allocated",
                                     "status-delivery-allocation-canceled",
                                     "status-delivery-canceled",
                                     "status-delivery-pickup-imminent",
                                     "status-reservation-order-start-allocate",
                                     "status-reservation-order-reserved-time-changed",
                                     "status-delivery-delay-time-applied",
                                     "status-delivery-delay-time-removed",
                                     "status-delivery-operation-stopped",
                                     "status-delivery-operation-resumed",
                                     "status-not-enough-store-deposit",
                                     "status-delivery-pickup-finished",
                                     "status-delivery-drop-finished",
                                     "status-order-payments-update",
                                     "status-delivery-message-from-rider"};

} // namespace

// A bad table does not make construction fail: the reason is logged once, and without a "default"
// set in FList every Play stays silent.
TSoundEffectHandler::TSoundEffectHandler(TDefaultAppSetting &ASettings,
                                         std::unique_ptr<ISoundOutput> AOutput,
                                         const QString &ANamesJson)
    : FSettings(ASettings), FOutput(std::move(AOutput))
{
    QString error;
    // Checked before the text is converted and parsed. 65536 characters still pass, 65537 do not.
    if (ANamesJson.size() > kMaxNamesJsonChars) {
        error = QStringLiteral("the sound-name table is too large");
    } else {
        try {
            const nlohmann::ordered_json table = ParseBoundedJson(ANamesJson.toStdString());
            // Thrown so that a rejected parse and a table of the wrong kind end in the same catch
            // as the parser's own exceptions.
            if (table.is_discarded() || !table.is_object())
                throw std::runtime_error("the sound-name table is no JSON object");
            for (const auto &[name, set] : table.items()) {
                // A set that is no object is skipped without a log entry, and the remaining sets
                // still load.
                if (set.is_object())
                    FList.emplace_back(QString::fromStdString(name), set);
            }
        } catch (const std::exception &E) {
            error = QString::fromUtf8(E.what());
        }
    }
    if (!error.isEmpty())
        LoggerHandler().Error(
            QStringLiteral("LOAD_SOUND_RESOURCE_FAILED"),
            QStringLiteral("failed to load sound effect resources. ") + error,
            CommonMetaData().MakeMetaData(
                {CommonMetaData().GetSystemInformation(),
                 CommonMetaData().GetStringMetaData(QStringLiteral("error"), error)}));
}

QString TSoundEffectHandler::SoundId(TSoundEffectType ASoundType)
{
    const int index = static_cast<int>(ASoundType);
    // The table has 25 entries, so 1 to 24 have an id; 0, negative values and 25 upwards give an
    // empty one.
    if (index < 1 || index >= static_cast<int>(std::size(kSoundIds)))
        return {};
    return QString::fromLatin1(kSoundIds[index]);
}

// A resource name "a" gives ":/sounds/a.wav"; the table therefore holds names without folder or
// extension.
QString TSoundEffectHandler::ResourcePath(const QString &AResName)
{
    return QStringLiteral(":/sounds/") + AResName + QStringLiteral(".wav");
}

void TSoundEffectHandler::Play(TSoundEffectType ASoundType)
{
    const QString id = SoundId(ASoundType);
    if (!id.isEmpty())
        Play(id);
}

void TSoundEffectHandler::Play(const QString &ASoundId)
{
    try {
        const auto set = std::find_if(FList.begin(), FList.end(), [](const TSoundEffectItem &I) {
            return I.Name() == QLatin1String("default");
        });
        if (set == FList.end())
            return;
        const QString resName = set->GetResName(ASoundId);
        if (resName.isEmpty())
            return;
        // Must come before the existence check, since Qt finds a ":/" path only once its resource
        // data is registered.
        RegisterProgramResources();
        const QString path = ResourcePath(resName);
        // Stops a name without a WAV file here, before the output would create and keep an effect
        // for it.
        if (!QFile::exists(path))
            return;
        // Limits a setting outside the range: 300 plays as 255, which is 1.0. The division needs
        // 255.0, as whole numbers would turn every volume below 255 into 0.
        const int volume = std::clamp(FSettings.SoundEffectVolume(), 0, 255);
        if (FOutput)
            FOutput->Play(path, volume / 255.0);
    } catch (const std::exception &E) {
        LoggerHandler().Error(
            QStringLiteral("SOUND_PLAY_EXCEPTION"), QStringLiteral("TSoundEffectHandler.Play"),
            CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation(),
                                           CommonMetaData().GetUserInformation(),
                                           CommonMetaData().GetExceptionMetaData(E)}));
    }
}

namespace {

// Holds null until the first SoundEffectHandler() call. A function gives the accessor and the
// clean-up routine the same pointer.
std::unique_ptr<TSoundEffectHandler> &ProgramSoundEffectHandler()
{
    static std::unique_ptr<TSoundEffectHandler> handler;
    return handler;
}

void FreeProgramSoundEffectHandler()
{
    ProgramSoundEffectHandler().reset();
}

} // namespace

TSoundEffectHandler &SoundEffectHandler()
{
    // A reference to the static pointer itself, so the assignment below is what later calls find.
    std::unique_ptr<TSoundEffectHandler> &handler = ProgramSoundEffectHandler();
    if (!handler) {
        handler = std::make_unique<TSoundEffectHandler>(
            AppSettings().Default(), std::make_unique<TQtSoundOutput>(),
            ResourceUtil().LoadStringResource(QStringLiteral("json_soundEffectNames"), true));
        // A sound object destroyed after the application posts to an application that no
        // longer exists; the application's end frees the player first.
        qAddPostRoutine(FreeProgramSoundEffectHandler);
    }
    return *handler;
}
