package com.google.android.gms.tasks;
/** A task that has already ended, with its result or its failure. */
public class Task<TResult> {
    private final TResult result;
    private final Exception failure;
    public Task(TResult result, Exception failure) { this.result = result; this.failure = failure; }
    public boolean isSuccessful() { return failure == null; }
    public TResult getResult() { return result; }
    public Exception getException() { return failure; }
    public Task<TResult> addOnCompleteListener(OnCompleteListener<TResult> listener) { listener.onComplete(this); return this; }
    public Task<TResult> addOnSuccessListener(OnSuccessListener<? super TResult> listener) { if (failure == null) listener.onSuccess(result); return this; }
    public Task<TResult> addOnFailureListener(OnFailureListener listener) { if (failure != null) listener.onFailure(failure); return this; }
}
