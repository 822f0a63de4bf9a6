package org.gradle.api

// Gradle's exception, so that the build scripts compile as plain Groovy in the check.
class GradleException extends RuntimeException {
    GradleException(String message) { super(message) }
}
