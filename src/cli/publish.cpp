// rachowniki-cli publish: the sites already generated (one player's, or every player's and the
// club page) sent to the server set in the window or given by --to; only what changed since the
// last upload there, and the pages the program sent earlier that the sites no longer have
// removed there.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/terminal_input.h"
#include "publish/credential_store.h"
#include "publish/destination.h"
#include "publish/known_servers.h"
#include "publish/publisher.h"
#include "site/site_folders.h"
#include "site/site_removal.h"

namespace rach::cli {

namespace {

using publish::Destination;
using publish::Protocol;

// Sends generated sites to a server, working from a plan of uploads and removals made before any
// connection. RunPublish settles the destination, loads the records, drops players whose folders
// clash or do not exist yet, and builds the plan from the remaining sites. Only when there is
// something to send does it look for a trusted fingerprint and a password and open a transport.
// The sending stands in a loop because a person at the terminal may accept an unknown server,
// after which the plan is run again.
struct PublishArgs {
    PlayersChoice who;
    bool dryRun = false;
    // Empty when --to was not given; the destination saved for the start folder is then used.
    std::optional<Destination> to;
    // At most one of the two fingerprints passes RunPublish: this one needs SFTP and the
    // certificate needs FTPS. Empty means not given.
    std::string hostKey;
    std::string certificate;
};

// Checks only what the arguments show by themselves. Whether a fingerprint fits the protocol is
// left to RunPublish, as the server may come from the saved settings.
std::string ReadPublishArgs(const std::vector<std::string>& args, PublishArgs& out) {
    Arguments parsed;
    const ArgumentRules rules{{"--player", "--dir", "--to", "--host-key", "--cert-sha256"},
                              {"--all", "--club", "--dry-run"},
                              0};
    if (std::string problem = ParseArguments(args, rules, parsed); !problem.empty()) return problem;
    if (std::string problem = ReadPlayersChoice(parsed, out.who); !problem.empty()) return problem;
    out.dryRun = parsed.Has("--dry-run");
    if (const std::string* to = parsed.Value("--to")) {
        // The result holds either a destination or the text of a problem, so the text is tested
        // for first.
        auto destination = publish::ParseDestination(*to);
        if (const std::string* problem = std::get_if<std::string>(&destination))
            return "--to: " + *problem;
        out.to = std::get<Destination>(destination);
    }
    if (const std::string* key = parsed.Value("--host-key")) {
        if (!publish::IsFingerprint(*key))
            return "--host-key wymaga odcisku klucza w postaci SHA256:… (43 znaki base64): " + *key;
        out.hostKey = *key;
    }
    if (const std::string* key = parsed.Value("--cert-sha256")) {
        // The prefix may be left out here, and is added before the check and the storing;
        // --host-key must be typed with it. The message quotes the text as typed.
        std::string fingerprint = key->starts_with("SHA256:") ? *key : "SHA256:" + *key;
        if (!publish::IsFingerprint(fingerprint))
            return "--cert-sha256 wymaga odcisku klucza certyfikatu w postaci SHA256:… (43 znaki "
                   "base64): " +
                   *key;
        out.certificate = fingerprint;
    }
    return {};
}

// From the system's store, else RACHOWNIKI_HASLO, else typed at the terminal, unseen. Nothing:
// SFTP then tries the user's own keys.
std::optional<std::string> PasswordFor(const Destination& destination) {
    if (std::optional<std::string> kept = publish::SystemCredentialStore()->Password(destination))
        return kept;
    // A variable that is set but empty counts as not set.
    if (const char* given = std::getenv("RACHOWNIKI_HASLO"); given != nullptr && *given != '\0')
        return std::string(given);
    // Without a terminal nobody can answer, so no question is printed and no input is read.
    if (!InputIsTerminal()) return std::nullopt;
    // The question goes to the error stream, which keeps standard output for results. It ends
    // without a newline, hence the flush.
    std::cerr << "Hasło użytkownika " << destination.user << " na serwerze "
              << publish::ServerName(destination) << ": " << std::flush;
    return ReadTerminalLine(true);
}

// The person at the terminal accepts the fingerprint a server showed; never without one.
bool AcceptedAtTerminal(const publish::PublishError& error) {
    if (!InputIsTerminal() || error.fingerprint().empty()) return false;
    std::cerr << "rachowniki-cli: " << error.what() << "\n"
              << "Odcisk: " << error.fingerprint() << "\n"
              << "Czy to na pewno ten serwer? Wpisz \"tak\", aby mu zaufać: " << std::flush;
    const std::optional<std::string> answer = ReadTerminalLine(false);
    // Anything but these three spellings refuses, including an empty line and input that has
    // ended.
    return answer && (*answer == "tak" || *answer == "TAK" || *answer == "Tak");
}

// The text begins with a semicolon because it is appended to an error message.
std::string ForUnattended(const Destination& destination) {
    return destination.protocol == Protocol::sftp
               ? "; bez terminala podaj klucz potwierdzony przez administratora: --host-key "
                 "SHA256:…"
               : "; bez terminala podaj odcisk potwierdzony przez administratora: --cert-sha256 "
                 "SHA256:…";
}

void PrintPlan(const publish::Plan& plan) {
    for (const publish::PlannedSite& planned : plan.sites) {
        const std::string& root = planned.site.remoteRoot;
        for (const std::string& name : planned.uploads)
            std::cout << "do wysłania: "
                      << ShortForMessage(root.empty() ? name : root + "/" + name, std::string::npos)
                      << "\n";
        for (const std::string& name : planned.removals)
            std::cout << "do usunięcia: "
                      << ShortForMessage(root.empty() ? name : root + "/" + name, std::string::npos)
                      << "\n";
    }
    std::cout << "do wysłania " << plan.uploads << " plików, bez zmian " << plan.unchanged
              << ", do usunięcia " << plan.removals << " (niczego nie wysłano)\n";
}

}  // namespace

int RunPublish(const Context& context, const std::vector<std::string>& args) {
    PublishArgs parsed;
    if (const std::string problem = ReadPublishArgs(args, parsed); !problem.empty())
        return Usage(problem);
    if (!publish::PublishingAvailable()) return Fail(publish::kPublishingNotAvailable);
    const std::filesystem::path& start = context.startDirectory;

    Destination destination;
    try {
        // A destination from --to wins, and the saved one is then not even read.
        if (parsed.to) {
            destination = *parsed.to;
        } else if (std::optional<Destination> saved = publish::ReadSavedDestination(start)) {
            destination = *saved;
        } else {
            return Fail(
                "nie ustawiono serwera: ustaw go w oknie przyciskiem \"Serwer…\" albo "
                "podaj --to sftp://użytkownik@serwer/folder");
        }
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    if (!parsed.hostKey.empty() && destination.protocol != Protocol::sftp)
        return Usage("--host-key tylko dla serwera SFTP (sftp://)");
    if (!parsed.certificate.empty() && destination.protocol != Protocol::ftps)
        return Usage("--cert-sha256 tylko dla serwera FTPS (ftps://)");

    State& state = StateLeftToExit();
    // Held until the function returns, so also during the whole upload and any question at the
    // terminal.
    std::optional<DatabaseLock> lock;
    if (!Load(context, state, lock)) return kExitFailure;

    std::optional<std::vector<const Player_*>> picked = ChosenPlayers(state.players, parsed.who);
    if (!picked) return kExitFailure;
    std::vector<const Player_*>& chosen = *picked;
    // With several players, a problem with one does not stop the rest, but the failure stays here
    // and becomes the exit code even if the others are sent.
    int status = kExitOk;
    // Players whose sites meet share their files: neither is sent, as neither is generated.
    if (!parsed.who.all) {
        // A single chosen player has nobody to be paired with in the check below, so this one
        // compares against all the players of the database. The front() call is valid because
        // ChosenPlayers without --all gives one player or nothing.
        if (const site::SiteMeeting meeting =
                site::SiteMeetingFor(state.players, chosen.front()->directory, chosen.front());
            meeting.other != nullptr)
            return Fail("folder rachowników gracza \"" + Shown(chosen.front()->name) +
                        "\" spotyka się z folderem gracza \"" + Shown(meeting.other->name) +
                        "\" (katalog \"" + Shown(meeting.other->directory) +
                        "\"); nie wysłano go: nadaj im różne katalogi w programie Rachowniki");
    }
    for (const site::MeetingSites& pair : site::SitesThatMeet(chosen)) {
        status = Fail("gracze \"" + Shown(pair.first->name) + "\" i \"" + Shown(pair.second->name) +
                      "\" mają wspólny folder rachowników; nie wysłano żadnego z nich: nadaj im "
                      "różne katalogi w programie Rachowniki");
        // A player may stand in more than one pair: for A with B and B with C, the second removal
        // of B simply finds nothing.
        std::erase(chosen, pair.first);
        std::erase(chosen, pair.second);
    }

    std::vector<publish::PublishedSite> sites;
    for (const Player_* player : chosen) {
        if (!site::SiteRootExists(context.startDirectory, player->directory)) {
            status = Fail("rachowniki gracza \"" + Shown(player->name) + "\" (katalog \"" +
                          Shown(player->directory) +
                          "\") nie zostały jeszcze utworzone: najpierw rachowniki-cli generate");
            continue;
        }
        sites.push_back(publish::PlayerSite(context.startDirectory, *player));
    }
    // The club page goes only with --all, which ReadPlayersChoice has already enforced.
    if (parsed.who.club) sites.push_back(publish::ClubSite(context.startDirectory));

    publish::Plan plan;
    try {
        plan = publish::MakePlan(sites, publish::DestinationKey(destination));
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    // This exit comes before the password, the fingerprint and the transport, so a dry run asks
    // for nothing and contacts no server.
    if (parsed.dryRun) {
        PrintPlan(plan);
        return status;
    }
    publish::PublishCounts counts;
    counts.unchanged = plan.unchanged;
    // Removals count as work too: 0 uploads and 2 removals go on, while 0 and 0 end here without
    // asking for a password.
    if (plan.uploads + plan.removals == 0) {
        std::cout << publish::CountsLine(counts) << "\n";
        return status;
    }

    publish::Trust trust;
    trust.fingerprint = !parsed.hostKey.empty()       ? parsed.hostKey
                        : !parsed.certificate.empty() ? parsed.certificate
                                                      : "";
    // Fixed before the remembered fingerprint is read, so it means "given on the command line" and
    // nothing else. A given fingerprint replaces the remembered one, is stored after a successful
    // run, and rules out the question at the terminal.
    const bool given = !trust.fingerprint.empty();
    try {
        if (!given) trust.fingerprint = publish::KnownFingerprint(start, destination);
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    publish::Credentials credentials;
    // Keeps the password over a second round, so that accepting a server does not ask for it
    // again.
    bool asked = false;
    // Only an accepted fingerprint leads to another round; every other path returns.
    for (;;) {
        try {
            if (!asked) {
                credentials.password = PasswordFor(destination).value_or("");
                asked = true;
                // An empty password ends an FTPS upload here, while SFTP goes on without one.
                if (credentials.password.empty() && destination.protocol == Protocol::ftps)
                    return Fail("brak hasła do serwera " + publish::ServerName(destination) +
                                ": zapisz je w oknie (\"Serwer…\"), ustaw zmienną "
                                "RACHOWNIKI_HASLO albo uruchom polecenie w terminalu");
            }
            // Made anew in each round, as the trusted fingerprint may have changed since the last
            // one.
            const auto transport = publish::MakeTransport(destination, trust, credentials);
            counts = publish::RunPlan(plan, *transport);
            // Stored only once the plan has run without an error, so a mistyped fingerprint is not
            // remembered.
            if (given) publish::RememberFingerprint(start, destination, trust.fingerprint);
            std::cout << publish::CountsLine(counts) << "\n";
            return status;
        } catch (const publish::PublishError& error) {
            // The question stands last, so it is asked only for an untrusted server and only when
            // no fingerprint was given.
            if (error.failure() == publish::Failure::untrusted && !given &&
                AcceptedAtTerminal(error)) {
                // Needs its own try: the FileError handler below does not catch what is thrown
                // inside this handler.
                try {
                    publish::RememberFingerprint(start, destination, error.fingerprint());
                } catch (const FileError& failure) {
                    return Fail(failure.what());
                }
                trust.fingerprint = error.fingerprint();
                continue;
            }
            std::string message = error.what();
            // Reached without a terminal, and also when the person there refused.
            if (error.failure() == publish::Failure::untrusted && !given)
                message += ForUnattended(destination);
            // plan.done tells what had been carried out before the failure, as counts is set only
            // when RunPlan returns.
            return Fail(message + "; " + publish::CountsLine(plan.done) + " (przed błędem)");
        } catch (const FileError& error) {
            return Fail(std::string(error.what()) + "; " + publish::CountsLine(plan.done) +
                        " (przed błędem)");
        }
    }
}

}  // namespace rach::cli
