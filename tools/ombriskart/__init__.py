"""Ombrisk's asset generators: neon vector drawing, a stroke font and a small synthesiser."""
