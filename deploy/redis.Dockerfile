# The cluster directory's Redis on Debian, without persistence (the relay nodes renew every
# record within seconds). Build: docker build -f deploy/redis.Dockerfile -t splashbrawl-redis .
FROM debian:bookworm-slim
RUN apt-get update \
 && apt-get install -y --no-install-recommends redis-server \
 && rm -rf /var/lib/apt/lists/*
USER redis
EXPOSE 6379/tcp
ENTRYPOINT ["redis-server", "--bind", "0.0.0.0", "--protected-mode", "no", "--save", "", "--appendonly", "no"]
