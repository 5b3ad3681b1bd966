#include "app/core/storage/secure_token_store.h"

#include "engine/completion.h"

#include <qt6keychain/keychain.h>

namespace orvel {

namespace {

struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// Runs the job (which deletes itself once finished) and completes with what it reported.
QCoro::Task<JobOutcome> runJob(QKeychain::Job* job) {
    engine::Completion<JobOutcome> done;
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* finished) mutable {
        JobOutcome outcome{finished->error(), finished->errorString(), {}};
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) outcome.text = read->textData();
        done.resolve(std::move(outcome));
    });
    job->start();
    JobOutcome outcome = co_await done;
    co_return outcome;
}

SecureTokenStoreError failure(const char* operation, const QString& key, const JobOutcome& outcome) {
    return SecureTokenStoreError(
        QStringLiteral("Could not %1 the saved secret \"%2\" in the system keyring: %3")
            .arg(QLatin1String(operation), key, outcome.errorString)
            .toStdString(),
        QString::number(int(outcome.error)), outcome.errorString);
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainTokenStore::read(const QString& key) {
    auto* job = new QKeychain::ReadPasswordJob(QLatin1String(service));
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job);
    if (outcome.error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (outcome.error != QKeychain::NoError) throw failure("read", key, outcome);
    co_return outcome.text;
}

QCoro::Task<void> KeychainTokenStore::write(const QString& key, const QString& value) {
    auto* job = new QKeychain::WritePasswordJob(QLatin1String(service));
    job->setKey(key);
    job->setTextData(value);
    const JobOutcome outcome = co_await runJob(job);
    if (outcome.error != QKeychain::NoError) throw failure("write", key, outcome);
}

QCoro::Task<void> KeychainTokenStore::remove(const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(QLatin1String(service));
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw failure("delete", key, outcome);
}

void InMemoryTokenStore::check() const {
    if (failure_) throw SecureTokenStoreError(failure_->toStdString());
}

QCoro::Task<std::optional<QString>> InMemoryTokenStore::read(const QString& key) {
    check();
    const auto it = entries_.constFind(key);
    co_return it == entries_.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> InMemoryTokenStore::write(const QString& key, const QString& value) {
    check();
    entries_.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemoryTokenStore::remove(const QString& key) {
    check();
    entries_.remove(key);
    co_return;
}

} // namespace orvel
