-- wrk script: the answers' latency percentiles and socket errors in one line each.
function done(summary, latency, requests)
  io.write(string.format("requests/s %.0f, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                         summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
                         latency:percentile(99) / 1000, latency.max / 1000))
  io.write(string.format("non-2xx %d, errors: connect %d, read %d, write %d, timeout %d\n",
                         summary.errors.status, summary.errors.connect, summary.errors.read,
                         summary.errors.write, summary.errors.timeout))
end
