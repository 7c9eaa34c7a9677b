#include "jesp_control.h"

#include "fio_quote.h"

#include "jesp_capture.h"
#include "jesp_control_nodes_scan.h"
#include "jesp_environment.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node_info.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::atomic<int> capture_samples{JESP_CONTROL::DEFAULT_SAMPLES};
std::atomic<int> capture_signals{JESP_CONTROL::DEFAULT_SIGNALS};
// The error value of a run on a device chosen that is not on its cable ("Invalid JTAG hardware").
constexpr int DEVICE_GONE_ERROR = 2;

int counter_bit_of(int signal) { return signal % 20; }
int64_t offset_of(int signal) { return int64_t(signal) * 977; }

// Bits (s >> bit) & 1 for the 64 counter values s from first on.
uint64_t counter_word(int64_t first, int bit)
{
    if (bit < 6) {
        // The pattern repeats within a word: rotate one period-aligned word into place.
        uint64_t base = 0;
        for (int i = 0; i < 64; ++i)
            base |= uint64_t((i >> bit) & 1) << i;
        const int phase = static_cast<int>(first & 63);
        return phase == 0 ? base : (base >> phase) | (base << (64 - phase));
    }
    // Slower bits toggle at most once in a word.
    const bool level = (first >> bit) & 1;
    const int64_t toggle = ((first >> bit) + 1) << bit;
    uint64_t word = level ? ~uint64_t(0) : 0;
    if (toggle - first < 64)
        word ^= ~uint64_t(0) << (toggle - first);
    return word;
}


// Why the device holds no capture of the plan (false: it may hold one): the settings it
// refuses, with the error value a run ends with.
bool plan_refusal(const JESP_CAPTURE& capture, const JESP_DEVICE_MODEL* model, JESP_OFFLOAD_REFUSAL* refused)
{
    if (capture.get_error().empty())
        return false;
    if (refused != nullptr)
        *refused = {capture.get_error(), capture.get_error_flow_line(), 7, model != nullptr && !model->is_modelled()};
    return true;
}

// The refusal of a device whose design does not load.
JESP_OFFLOAD_REFUSAL unloaded_design()
{
    return {"the device's design does not load", 0, 7, true};
}


// ---- runs

// One command's acquisition. The worker alone posts to the command and writes the log; the
// other threads only raise flags.
struct JOB
{
    JESP_CONTROL::ACQ_PARAMETER entry;
    std::unique_ptr<JESP_CAPTURE> capture;
    WEND_DATA_INSTANCE* instance = nullptr;
    JESP_ENVIRONMENT::FAULTS faults;
    bool model_failed = false;
    // The device chosen in the JTAG pane is not on its cable (empty: it is): the run ends
    // saying so.
    std::string device_gone;
    int delay_ms = 0;
    // The power-up capture: kept on the device (no log; nothing is offloaded to a reader).
    bool on_device = false;
    unsigned long long instance_identity = 0;
    // The instance's node word and programmed design (KEPT_CAPTURE).
    uint32_t node = 0;
    uint32_t design = 0;
    // Why the instance is not on the device (empty: it is): the run ends with error 5.
    std::string not_on_device;
    // The power-up capture waits for a stop before it would be kept (the test seam).
    bool held = false;
    // The log held a capture when the run began (the temporary log not kept yet): it stays
    // readable until the run delivers a new one.
    bool keep_earlier = false;
    std::atomic<bool> stop{false};
    // The log is being destroyed: the worker must not touch it any more.
    std::atomic<bool> log_gone{false};
    std::atomic<bool> done{false};
    // The capture was searched to its end without the trigger; set and waited for under mutex.
    bool searched = false;
    std::mutex mutex;
    std::condition_variable wake;
    // Joined by whichever thread takes it out (take_thread), so never twice.
    std::thread thread;
    // Ready once the worker has returned and touches neither the log nor the command.
    std::promise<void> exited_promise;
    std::shared_future<void> exited = exited_promise.get_future().share();

    void request_stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
    }
    // Waits; false when a stop came.
    bool pause(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (ms > 0)
            wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop.load(); });
        return !stop;
    }
    void wait_for_stop(int timeout_ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (timeout_ms > 0)
            wake.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return stop.load(); });
        else
            wake.wait(lock, [this] { return stop.load(); });
    }
    void work();
};

// The one lock of the runs: whether a log is free and the run that takes it, stop
// requests, and the release of a held log change under it, whichever thread calls.
std::mutex jobs_mutex;

// A worker taken out of its job under the lock, to be joined after it is released.
struct CLAIM
{
    std::shared_ptr<JOB> job;
    std::thread thread;
    bool own = false;  // the calling thread is this job's worker
};

CLAIM take_thread(const std::shared_ptr<JOB>& job)
{
    CLAIM claim{job, {}, false};
    if (job->thread.get_id() == std::this_thread::get_id()) {
        // A worker cannot join itself; its thread keeps the job alive until it returns.
        claim.own = true;
        job->thread.detach();
    } else if (job->thread.joinable()) {
        claim.thread = std::move(job->thread);
    }
    return claim;
}

// Joins the claimed workers and waits for the others (claimed elsewhere) to have returned;
// never waits for the calling thread's own worker.
void finish_all(std::list<CLAIM>& claims)
{
    for (CLAIM& claim : claims) {
        if (claim.thread.joinable())
            claim.thread.join();
        else if (!claim.own)
            claim.job->exited.wait();
    }
    claims.clear();
}

// A power-up capture the device keeps, with the instance it was made for: its identity in
// this process (never reused, unlike an address) and what the device holds of it, its node
// and the design it was programmed with, by which the same instance opened again finds it.
struct KEPT_CAPTURE
{
    uint32_t node = 0;
    uint32_t design = 0;
    std::shared_ptr<const WEND_DATA_LOG> log;
};

// The node word and the programmed design of the instance's power-up trigger; false without one.
bool power_up_place(const WEND_DATA_INSTANCE& instance, uint32_t* node, uint32_t* design)
{
    const WEND_DATA_SIGNAL_SET* set = instance.get_global_signal_set();
    const WEND_DATA_TRIGGER* trigger = set ? set->get_power_up_trigger() : nullptr;
    if (trigger == nullptr)
        return false;
    *node = JESP_CONTROL_NODES_SCAN::node_word(*instance.get_node_info());
    *design = trigger->get_crc_value(false);
    return true;
}

// The power-up captures the device keeps since it was last programmed, by the identity of
// their instance; under jobs_mutex (made before the runs, so gone after them).
std::map<unsigned long long, KEPT_CAPTURE> power_up_captures;

std::atomic<bool> hold_before_keep{false};

// The runs; a process that ends with runs left waits for their workers rather than
// destroying threads that still run.
struct JOBS : std::list<std::shared_ptr<JOB>>
{
    ~JOBS()
    {
        std::list<CLAIM> claims;
        {
            std::lock_guard<std::mutex> lock(jobs_mutex);
            for (auto& job : *this) {
                job->request_stop();
                claims.push_back(take_thread(job));
            }
        }
        finish_all(claims);
    }
} jobs;

// A worker asked to stop keeps nothing: a Program Device drops the kept captures and stops
// the workers under the same lock, so a capture of the earlier programming never follows.
void keep_power_up(const JOB& job, std::unique_ptr<WEND_DATA_LOG> capture)
{
    std::lock_guard<std::mutex> lock(jobs_mutex);
    if (job.stop)
        return;
    KEPT_CAPTURE& kept = power_up_captures[job.instance_identity];
    kept.node = job.node;
    kept.design = job.design;
    kept.log = std::shared_ptr<const WEND_DATA_LOG>(std::move(capture));
}

std::shared_ptr<const WEND_DATA_LOG> kept_power_up(const WEND_DATA_INSTANCE* instance)
{
    if (instance == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(jobs_mutex);
    const auto found = power_up_captures.find(instance->get_identity());
    if (found != power_up_captures.end())
        return found->second.log;
    // Another instance in memory (its session saved and opened again) on the same node with the
    // same design is the one the device holds.
    uint32_t node = 0;
    uint32_t design = 0;
    if (!power_up_place(*instance, &node, &design))
        return nullptr;
    for (const auto& kept : power_up_captures)
        if (kept.second.node == node && kept.second.design == design)
            return kept.second.log;
    return nullptr;
}

// Takes the workers that have ended out of the list.
void reap_locked(std::list<CLAIM>& ended)
{
    for (auto it = jobs.begin(); it != jobs.end();) {
        if ((*it)->done) {
            ended.push_back(take_thread(*it));
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
}

// A held log on its way out: end its run first.
void release_log(WEND_DATA_LOG* log)
{
    std::list<CLAIM> mine;
    {
        std::lock_guard<std::mutex> lock(jobs_mutex);
        for (auto& job : jobs) {
            if (job->entry.log == log) {
                job->log_gone = true;
                job->request_stop();
                mine.push_back(take_thread(job));
            }
        }
    }
    finish_all(mine);
}

void JOB::work()
{
    WEND_DATA_LOG* const log = entry.log;
    JESP_CONTROL_ELA_INT* const cmd = entry.cmd;
    const bool power_up = capture->is_power_up();
    // The power-up trigger reports the odd twin of each phase code from 2 to 12.
    auto code = [power_up](int c) { return power_up && c >= 2 && c <= 12 && c % 2 == 0 ? c + 1 : c; };
    auto post = [&](int c, int value = 0) { cmd->post_state(code(c), value, log); };
    auto finish = [&](int c, int value = 0) {
        if (!log_gone && log != nullptr) {
            log->set_acquiring_data(false);
            log->set_held_by_acquisition(false);
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        // Nothing touches the command after its terminal status.
        cmd->post_state(code(c), value, log);
    };
    const bool phases = entry.report_phases;
    bool delivered = false;

    post(JESP_CONTROL_ELA_INT::STARTED);
    if (!device_gone.empty()) {
        cmd->post_reason(device_gone);
        return finish(JESP_CONTROL_ELA_INT::ERROR, DEVICE_GONE_ERROR);
    }
    if (faults.busy) {
        post(JESP_CONTROL_ELA_INT::JTAG_BUSY);
        pause(delay_ms);
        return finish(JESP_CONTROL_ELA_INT::NOT_RUNNING);
    }
    if (faults.comm_error)
        return finish(JESP_CONTROL_ELA_INT::ERROR, 6);
    if (!not_on_device.empty()) {
        cmd->post_reason(not_on_device);
        return finish(JESP_CONTROL_ELA_INT::ERROR, 5);
    }
    if (faults.error_value != 0) {
        pause(delay_ms);
        return finish(JESP_CONTROL_ELA_INT::ERROR, faults.error_value);
    }
    if (faults.incompatible)
        return finish(JESP_CONTROL_ELA_INT::ERROR, 7);
    if (model_failed) {
        const JESP_OFFLOAD_REFUSAL why = unloaded_design();
        cmd->post_reason(why.reason);
        return finish(JESP_CONTROL_ELA_INT::ERROR, why.error_value);
    }
    if (faults.no_clock) {
        post(JESP_CONTROL_ELA_INT::WAITING_FOR_CLOCK);
        wait_for_stop(0);
        return finish(JESP_CONTROL_ELA_INT::NOT_RUNNING);
    }
    // Settings the device cannot be programmed with: no capture at all.
    if (!capture->get_error().empty()) {
        if (capture->get_error_flow_line() > 0)
            cmd->post_flow_line(capture->get_error_flow_line());
        cmd->post_reason(capture->get_error());
        return finish(JESP_CONTROL_ELA_INT::ERROR, 7);
    }
    // The capture's progress: pre-trigger data, waiting for the trigger (a state-based flow
    // tells its state, a power-up trigger its own text), the levels met, post-trigger data.
    const JESP_CAPTURE::REPORT report = [&](int c, int value) {
        const bool waiting = c == JESP_CONTROL_ELA_INT::WAITING_FOR_TRIGGER ||
                             (c == JESP_CONTROL_ELA_INT::TRIGGER_LEVEL && value <= 0);
        if (!phases && !waiting)
            return !stop;
        post(c, value);
        return pause(delay_ms);
    };
    while (true) {
        if (!pause(delay_ms))
            break;
        if (log_gone)
            break;
        // Once delivered, the log is the reader's: later cycles fill a store of their own
        // and hand it over with their data-ready status; so does the first one over an
        // earlier capture, which a run that captures nothing leaves as it was.
        std::unique_ptr<WEND_DATA_LOG> store;
        if (delivered || keep_earlier || on_device) {
            store = std::make_unique<WEND_DATA_LOG>("capture");
            store->set_power_up_trigger(power_up);
        } else {
            log->set_acquiring_data(true);
        }
        bool waiting = false;
        const bool filled = capture->fill(store ? store.get() : log, &stop, &waiting, report);
        if (!store && !log_gone)
            log->set_acquiring_data(false);
        if (!filled) {
            // No trigger (or not the whole window) came: the device waits until it is stopped
            // or gives up.
            if (waiting && !stop) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    searched = true;
                }
                wake.notify_all();
                wait_for_stop(entry.trigger_timeout_ms);
            }
            break;
        }
        if (!pause(delay_ms))
            break;
        if (entry.skip_offload)
            break;
        if (phases)
            post(JESP_CONTROL_ELA_INT::OFFLOADING);
        if (!pause(delay_ms))
            break;
        if (on_device) {
            if (hold_before_keep) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    held = true;
                }
                wake.notify_all();
                wait_for_stop(0);
            }
            keep_power_up(*this, std::move(store));
            break;
        }
        if (store) {
            if (log_gone)
                break;
            log->hand_over_capture(std::move(store));
            log->set_acquiring_data(false);
        }
        post(JESP_CONTROL_ELA_INT::DATA_READY);
        delivered = true;
        if (!entry.repeat)
            break;
    }
    finish(JESP_CONTROL_ELA_INT::NOT_RUNNING);
}

// The entry's owner, or the log's own when the caller names none.
JESP_CONTROL::OWNER owner_of(const JESP_CONTROL::OWNER& given, const WEND_DATA_LOG* log)
{
    return given.trigger != nullptr ? given : JESP_CONTROL::OWNER::of(log);
}

std::shared_ptr<const JESP_DEVICE_MODEL> device_model(const JESP_ENVIRONMENT::DEVICE& device, bool* failed)
{
    *failed = false;
    const std::string design = device.design_project();
    if (design.empty())
        return nullptr;
    std::string error;
    auto model = JESP_DEVICE_MODEL::load(design, device.program, &error);
    *failed = model == nullptr;
    return model;
}

// The device acquisitions run on and the faults now; false when it is absent (gone gets why
// when the device chosen is not on its cable).
bool answering_device(JESP_ENVIRONMENT::DEVICE* device, JESP_ENVIRONMENT::FAULTS* faults, std::string* gone = nullptr)
{
    *faults = JESP_ENVIRONMENT::get_faults();
    return JESP_ENVIRONMENT::get_selected_device(nullptr, device, gone) && !faults->device_absent;
}

// Why the instance is not on the device (empty when it is, or for no instance).
std::string not_on_device(const JESP_ENVIRONMENT::DEVICE& device, const WEND_DATA_INSTANCE* instance)
{
    if (instance == nullptr || device.holds_instance(JESP_CONTROL_NODES_SCAN::node_word(*instance->get_node_info())))
        return std::string();
    return "the device is programmed with " + fio_quoted_file(device.programmed_file, "") +
           ", which does not hold the instance";
}

// The model of the device's design for a read of the instance's capture; false, with the
// refusal, when the instance is not on the device or the design does not load.
bool model_for_read(const JESP_ENVIRONMENT::DEVICE& device, const WEND_DATA_INSTANCE* instance,
                    std::shared_ptr<const JESP_DEVICE_MODEL>* model, JESP_OFFLOAD_REFUSAL* refused)
{
    const std::string absent = not_on_device(device, instance);
    bool model_failed = false;
    if (absent.empty())
        *model = device_model(device, &model_failed);
    if (refused != nullptr && (!absent.empty() || model_failed))
        *refused = absent.empty() ? unloaded_design() : JESP_OFFLOAD_REFUSAL{absent, 0, 5};
    return absent.empty() && !model_failed;
}

// What every worker a run or a power-up starts shares: the device, its faults, its design
// and the pause of each phase.
struct START
{
    JESP_ENVIRONMENT::DEVICE device;
    JESP_ENVIRONMENT::FAULTS faults;
    std::shared_ptr<const JESP_DEVICE_MODEL> model;
    bool model_failed = false;
    std::string device_gone;
    int delay_ms = 0;
};

// False when no device answers; a device chosen that is not on its cable starts workers that
// say so.
bool start_of_workers(START* start)
{
    if (!answering_device(&start->device, &start->faults, &start->device_gone)) {
        start->delay_ms = JESP_ENVIRONMENT::get_delay_ms();
        return !start->device_gone.empty() && !start->faults.device_absent;
    }
    start->model = device_model(start->device, &start->model_failed);
    start->delay_ms = JESP_ENVIRONMENT::get_delay_ms();
    return true;
}

void start_worker(const std::shared_ptr<JOB>& job, const START& start)
{
    job->faults = start.faults;
    job->model_failed = start.model_failed;
    job->device_gone = start.device_gone;
    job->delay_ms = start.delay_ms;
    job->thread = std::thread([job] {
        job->work();
        job->exited_promise.set_value();
    });
}

// Waits until the worker of the last job picked reaches the state (true) or has ended (false);
// false at once when no job is picked.
bool wait_for_worker(const std::function<bool(const JOB&)>& pick, bool JOB::*reached)
{
    std::shared_ptr<JOB> job;
    {
        std::lock_guard<std::mutex> lock(jobs_mutex);
        for (auto& j : jobs)
            if (pick(*j))
                job = j;
    }
    if (!job)
        return false;
    std::unique_lock<std::mutex> lock(job->mutex);
    job->wake.wait(lock, [&] { return (*job).*reached || job->done.load(); });
    return (*job).*reached && !job->done;
}

} // namespace


JESP_CONTROL::OWNER JESP_CONTROL::OWNER::of(const WEND_DATA_LOG* log)
{
    OWNER owner;
    owner.trigger = log != nullptr ? log->get_trigger() : nullptr;
    owner.signal_set = owner.trigger != nullptr ? owner.trigger->get_signal_set() : nullptr;
    owner.instance = owner.signal_set != nullptr ? owner.signal_set->get_instance() : nullptr;
    owner.session = owner.instance != nullptr ? owner.instance->get_session() : nullptr;
    return owner;
}

bool JESP_CONTROL::run(const std::vector<ACQ_PARAMETER>& entries)
{
    static const bool hook_set = [] {
        WEND_DATA_LOG::set_release_hook(&release_log);
        return true;
    }();
    (void)hook_set;
    std::list<CLAIM> ended;
    {
        std::lock_guard<std::mutex> lock(jobs_mutex);
        reap_locked(ended);
    }
    finish_all(ended);

    // From the check that the logs are free to the start of their workers.
    std::lock_guard<std::mutex> lock(jobs_mutex);
    for (const ACQ_PARAMETER& e : entries) {
        if (e.log == nullptr || e.cmd == nullptr || e.chain_offset != 0 || e.log->is_held_by_acquisition())
            return false;
        for (const ACQ_PARAMETER& other : entries)
            if (&other != &e && other.log == e.log)
                return false;
    }
    START start;
    if (!start_of_workers(&start))
        return false;
    std::vector<std::shared_ptr<JOB>> started;
    for (const ACQ_PARAMETER& e : entries) {
        auto job = std::make_shared<JOB>();
        job->entry = e;
        job->capture = JESP_CAPTURE::plan(e.log, owner_of(e.owner, e.log), start.model);
        job->instance = job->capture->get_instance();
        job->not_on_device = not_on_device(start.device, job->instance);
        job->keep_earlier = e.log->is_data_available();
        e.log->set_held_by_acquisition(true);
        e.log->set_acquiring_data(true);
        started.push_back(job);
    }
    for (auto& job : started) {
        jobs.push_back(job);
        start_worker(job, start);
    }
    return true;
}

bool JESP_CONTROL::power_up(const std::vector<POWER_UP_PARAMETER>& entries, std::vector<JESP_POWER_UP_REFUSAL>* refused)
{
    // The entries are checked first: one the device cannot arm costs the others nothing.
    std::vector<const POWER_UP_PARAMETER*> armed;
    for (size_t k = 0; k < entries.size(); ++k) {
        const POWER_UP_PARAMETER& e = entries[k];
        const char* why = e.cmd == nullptr ? "the entry has no command"
                          : e.owner.session == nullptr || e.owner.instance == nullptr
                              ? "the instance is not in a session"
                          : e.owner.signal_set == nullptr ? "the instance has no signal set"
                          : e.owner.trigger == nullptr || e.owner.trigger != e.owner.signal_set->get_power_up_trigger()
                              ? "its signal set holds no power-up trigger"
                              : nullptr;
        if (why == nullptr)
            armed.push_back(&e);
        else if (refused != nullptr)
            refused->push_back({k, why});
    }
    START start;
    std::list<CLAIM> ended;
    {
        std::lock_guard<std::mutex> lock(jobs_mutex);
        if (!start_of_workers(&start))
            return false;
        // The design starts anew: the power-up captures of the last start go, with their
        // workers, which keep nothing once asked to stop.
        for (auto& job : jobs) {
            if (job->on_device) {
                job->request_stop();
                ended.push_back(take_thread(job));
            }
        }
        jobs.remove_if([](const std::shared_ptr<JOB>& job) { return job->on_device; });
        power_up_captures.clear();
        reap_locked(ended);
    }
    finish_all(ended);

    std::lock_guard<std::mutex> lock(jobs_mutex);
    for (const POWER_UP_PARAMETER* e : armed) {
        auto job = std::make_shared<JOB>();
        job->entry.cmd = e->cmd;
        job->on_device = true;
        job->capture = JESP_CAPTURE::plan_power_up(e->owner, start.model);
        job->instance = e->owner.instance;
        job->instance_identity = e->owner.instance->get_identity();
        power_up_place(*e->owner.instance, &job->node, &job->design);
        job->not_on_device = not_on_device(start.device, e->owner.instance);
        jobs.push_back(job);
        start_worker(job, start);
    }
    return true;
}

bool JESP_CONTROL::has_power_up_capture(const WEND_DATA_INSTANCE* instance)
{
    return kept_power_up(instance) != nullptr;
}

bool JESP_CONTROL::offload_power_up(const WEND_DATA_INSTANCE* instance, WEND_DATA_LOG* log,
                                    JESP_OFFLOAD_REFUSAL* refused)
{
    if (log == nullptr || log->is_held_by_acquisition())
        return false;
    JESP_ENVIRONMENT::DEVICE device;
    JESP_ENVIRONMENT::FAULTS faults;
    std::string gone;
    if (!answering_device(&device, &faults, &gone) || faults.comm_error) {
        if (refused != nullptr && !gone.empty() && !faults.device_absent)
            *refused = {gone, 0, DEVICE_GONE_ERROR};
        return false;
    }
    std::shared_ptr<const JESP_DEVICE_MODEL> model;
    if (!model_for_read(device, instance, &model, refused))
        return false;
    const auto capture = kept_power_up(instance);
    if (capture == nullptr) {
        // Programming captures one only where the device takes the power-up trigger's settings.
        JESP_CONTROL::OWNER owner;
        owner.instance = const_cast<WEND_DATA_INSTANCE*>(instance);
        owner.session = instance ? owner.instance->get_session() : nullptr;
        owner.signal_set = instance ? owner.instance->get_global_signal_set() : nullptr;
        owner.trigger = owner.signal_set ? owner.signal_set->get_power_up_trigger() : nullptr;
        if (plan_refusal(*JESP_CAPTURE::plan_power_up(owner, model), model.get(), refused))
            return false;
        if (refused != nullptr)
            *refused = {"no power-up capture on the device: program the device to capture one", 0, 0};
        return false;
    }
    log->set_acquiring_data(true);
    log->set_data_available(false);
    const bool copied = log->copy_capture(*capture);
    log->set_data_available(copied);
    log->set_acquiring_data(false);
    return copied;
}

bool JESP_CONTROL::stop(WEND_DATA_INSTANCE* instance)
{
    bool any = false;
    std::lock_guard<std::mutex> lock(jobs_mutex);
    for (auto& job : jobs) {
        if (instance != nullptr && job->instance == instance && !job->done) {
            job->request_stop();
            any = true;
        }
    }
    return any;
}

void JESP_CONTROL::stop_and_wait(const JESP_CONTROL_ELA_INT* cmd)
{
    std::list<CLAIM> mine;
    {
        std::lock_guard<std::mutex> lock(jobs_mutex);
        for (auto it = jobs.begin(); it != jobs.end();) {
            if ((*it)->entry.cmd == cmd) {
                (*it)->request_stop();
                mine.push_back(take_thread(*it));
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    finish_all(mine);
}

void JESP_CONTROL::stop_all_and_join()
{
    std::list<CLAIM> all;
    {
        std::lock_guard<std::mutex> lock(jobs_mutex);
        for (auto& job : jobs) {
            job->request_stop();
            all.push_back(take_thread(job));
        }
        jobs.clear();
    }
    finish_all(all);
}

bool JESP_CONTROL::wait_until_searched(const JESP_CONTROL_ELA_INT* cmd)
{
    return wait_for_worker([cmd](const JOB& job) { return job.entry.cmd == cmd; }, &JOB::searched);
}

void JESP_CONTROL::hold_power_up_captures(bool hold)
{
    hold_before_keep = hold;
}

bool JESP_CONTROL::wait_until_power_up_held(const WEND_DATA_INSTANCE* instance)
{
    return wait_for_worker([instance](const JOB& job) { return job.on_device && job.instance == instance && !job.done; },
                           &JOB::held);
}

int JESP_CONTROL::get_running_count()
{
    std::lock_guard<std::mutex> lock(jobs_mutex);
    return static_cast<int>(std::count_if(jobs.begin(), jobs.end(), [](const auto& job) { return !job->done; }));
}

int JESP_CONTROL::get_waiting_count()
{
    std::lock_guard<std::mutex> lock(jobs_mutex);
    return static_cast<int>(std::count_if(jobs.begin(), jobs.end(), [](const auto& job) {
        std::lock_guard<std::mutex> searched_lock(job->mutex);
        return !job->done && job->searched;
    }));
}

bool JESP_CONTROL::offload(WEND_DATA_LOG* log, const OWNER& owner, JESP_OFFLOAD_REFUSAL* refused)
{
    if (log == nullptr || log->is_held_by_acquisition())
        return false;
    JESP_ENVIRONMENT::DEVICE device;
    JESP_ENVIRONMENT::FAULTS faults;
    std::string gone;
    if (!answering_device(&device, &faults, &gone) || faults.comm_error) {
        if (refused != nullptr && !gone.empty() && !faults.device_absent)
            *refused = {gone, 0, DEVICE_GONE_ERROR};
        return false;
    }
    const OWNER whose = owner_of(owner, log);
    std::shared_ptr<const JESP_DEVICE_MODEL> model;
    if (!model_for_read(device, whose.instance, &model, refused))
        return false;
    // Settings the device cannot be programmed with: it captured nothing to read.
    const auto capture = JESP_CAPTURE::plan(log, whose, model);
    if (plan_refusal(*capture, model.get(), refused))
        return false;
    log->set_acquiring_data(true);
    log->set_data_available(false);
    bool waiting = false;
    const bool filled = capture->fill(log, nullptr, &waiting);
    log->set_acquiring_data(false);
    if (waiting && refused != nullptr)
        *refused = {"the trigger did not come within the " + std::to_string(JESP_CAPTURE::TRIGGER_SEARCH_LIMIT) +
                        " samples the device searched",
                    0, 0};
    return filled;
}

void JESP_CONTROL::set_capture_size(int samples, int signals)
{
    capture_samples = samples;
    capture_signals = signals;
}

int JESP_CONTROL::get_capture_samples()
{
    return capture_samples;
}

int JESP_CONTROL::get_capture_signals()
{
    return capture_signals;
}

bool JESP_CONTROL::pattern_bit(int signal, int sample)
{
    return ((sample + offset_of(signal)) >> counter_bit_of(signal)) & 1;
}

bool JESP_CONTROL::offload_pattern(WEND_DATA_LOG* log)
{
    if (log == nullptr)
        return false;
    log->set_acquiring_data(true);
    log->set_data_available(false);
    const int samples = capture_samples;
    const int signals = capture_signals;
    if (!log->set_data_size_unfilled(samples, signals)) {
        log->set_acquiring_data(false);
        return false;
    }
    const int64_t words = WEND_DATA_LOG::row_bytes(samples) / 8;
    for (int signal = 0; signal < signals; ++signal) {
        uint8_t* row = log->bits_data() + WEND_DATA_LOG::row_bytes(samples) * signal;
        for (int64_t w = 0; w < words; ++w) {
            uint64_t word = counter_word(w * 64 + offset_of(signal), counter_bit_of(signal));
            // Nothing past the last sample.
            if ((w + 1) * 64 > samples)
                word &= (uint64_t(1) << (samples - w * 64)) - 1;
            std::memcpy(row + w * 8, &word, 8);
        }
    }
    std::memset(log->validity_data(), 0, log->validity_size());
    std::memset(log->validity_data(), 0xFF, static_cast<size_t>(samples / 8));
    for (int s = samples / 8 * 8; s < samples; ++s)
        log->set_bit_valid(s, true);
    log->set_data_trigger_position(samples / 8);
    log->build_summary();
    log->set_data_available(true);
    log->set_acquiring_data(false);
    return true;
}
